#pragma once
// Starting external programs (the help compiler, the viewer). Programs are always started with an
// argument vector, never through a shell, so no folder or file name can change what runs.
// Tests put a fake runner in place with SetProcessRunner.
#include <string>
#include <vector>

namespace tessary {

struct ProcessResult {
  bool Started = false;  // false: the program could not be started (ErrorText says why)
  int ExitStatus = -1;   // exit code, or 128 + signal number when it was killed
  std::string Output;    // standard output and standard error together
  std::string ErrorText;
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Runs argv[0] (looked up on PATH when it holds no slash) in workingDir and waits for it.
  virtual ProcessResult RunAndWait(const std::vector<std::string>& argv, const std::string& workingDir) = 0;
  // Starts the program detached and returns at once; Started tells whether it could be executed.
  virtual ProcessResult StartDetached(const std::vector<std::string>& argv) = 0;
};

// The full path of an executable program found on PATH, or "" when there is none.
std::string FindOnPath(const std::string& program);

// The runner the output stages use (the real one unless a test replaced it).
ProcessRunner& CurrentProcessRunner();
// Replaces the runner; nullptr restores the real one. Returns the previous replacement.
ProcessRunner* SetProcessRunner(ProcessRunner* runner);

}  // namespace tessary
