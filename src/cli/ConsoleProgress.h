#pragma once
// What a run shows, on stderr: a progress bar redrawn in place when stderr is a terminal, the
// stage headers as plain lines otherwise, nothing with --quiet.
#include <ostream>
#include <string>

#include "run/RunDriver.h"

namespace tessary::cli {

class ConsoleProgress : public RunObserver {
 public:
  ConsoleProgress(std::ostream& err, bool terminal, bool quiet, int width = 80);
  ~ConsoleProgress() override;
  void Header(const std::string& text) override;
  void Activity(const std::string& text) override;
  void OverallProgress(int32_t percent) override;
  // Ends the bar's line so that later output starts on a fresh one.
  void Finish();

 private:
  void Redraw();
  std::ostream& err_;
  bool terminal_;
  bool quiet_;
  int width_;
  std::string header_, activity_, drawn_;
  int32_t percent_ = 0;
};

// True when stderr is a terminal; its width in columns (80 when unknown).
bool StderrIsTerminal();
int TerminalWidth();

}  // namespace tessary::cli
