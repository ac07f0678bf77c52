#pragma once
// The command line as the host of a run: questions go to stderr and are answered from the
// options, as nobody is there to answer them. A failing file or batch: go on (No with
// --stop-on-error); a locked output file: Abort; no input files: Cancel; notices: OK.
#include <functional>
#include <ostream>

#include "foundation/UserInterface.h"

namespace tessary::cli {

class CliHost : public UserInterface {
 public:
  CliHost(std::ostream& err, bool stopOnError, bool quiet);
  MsgResult Message(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) override;
  // Looks for Ctrl-C: the first asks the run to stop after the current file (onInterrupt, which
  // says whether the run can still stop), a second one ends the program at once.
  void Yield() override;
  void OnInterrupt(std::function<bool()> handler) { onInterrupt_ = std::move(handler); }
  bool Interrupted() const { return interrupted_; }
  // Failures reported during the run (questions answered by going on, and error notices).
  int Problems() const { return problems_; }

 private:
  MsgResult Answer(MsgButtons buttons) const;
  std::ostream& err_;
  bool stopOnError_;
  bool quiet_;
  int problems_ = 0;
  bool interrupted_ = false;
  std::function<bool()> onInterrupt_;
};

// Catches the first Ctrl-C (SIGINT) of the process for CliHost::Yield; the second one ends it.
void CatchInterrupt();

const char* ButtonName(MsgResult result);

}  // namespace tessary::cli
