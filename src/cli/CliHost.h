#pragma once
// The command line as the host of a run: questions go to stderr and are answered from the
// options, as nobody is there to answer them. A failing file or batch: go on (No with
// --stop-on-error); a locked output file: Abort; no input files: Cancel; notices: OK.
#include <ostream>

#include "foundation/UserInterface.h"

namespace tessary::cli {

class CliHost : public UserInterface {
 public:
  CliHost(std::ostream& err, bool stopOnError, bool quiet);
  MsgResult Message(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) override;
  // Failures reported during the run (questions answered by going on, and error notices).
  int Problems() const { return problems_; }

 private:
  MsgResult Answer(MsgButtons buttons) const;
  std::ostream& err_;
  bool stopOnError_;
  bool quiet_;
  int problems_ = 0;
};

const char* ButtonName(MsgResult result);

}  // namespace tessary::cli
