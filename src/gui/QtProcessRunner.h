#pragma once
// External programs run with QProcess: waiting for one (the help compiler) keeps the window's
// event loop running, so the window repaints, F1 and the close box answer, and Cancel can stop
// the program. The desktop program puts it in place of the core's runner.
#include "foundation/ProcessRunner.h"

namespace tessary::gui {

class QtProcessRunner : public ProcessRunner {
 public:
  ProcessResult RunAndWait(const std::vector<std::string>& argv, const std::string& workingDir,
                           const ProcessWatch& watch) override;
  ProcessResult StartDetached(const std::vector<std::string>& argv) override;
};

}  // namespace tessary::gui
