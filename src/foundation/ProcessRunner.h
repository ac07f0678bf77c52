#pragma once
// Starting external programs (the help compiler, the viewer). Programs are always started with an
// argument vector, never through a shell, so no folder or file name can change what runs.
// Tests put a fake runner in place with SetProcessRunner.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace tessary::inline foundation {

struct ProcessResult {
  bool Started = false;  // false: the program could not be started (ErrorText says why)
  int ExitStatus = -1;   // exit code, or 128 + signal number when it was killed
  std::string Output;    // standard output and standard error together
  std::string ErrorText;
  bool Stopped = false;  // the caller asked it to stop (ProcessWatch::StopRequested)
};

// What the caller of a long run hears while the program works, and how it stops it. Both may be
// empty.
struct ProcessWatch {
  std::function<void(const std::string& line)> OutputLine;  // each line of output as it comes
  std::function<bool()> StopRequested;                      // asked while the program runs; true ends it
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Runs argv[0] (looked up on PATH when it holds no slash) in workingDir and waits for it,
  // reporting its output and asking whether to stop it through watch.
  virtual ProcessResult RunAndWait(const std::vector<std::string>& argv, const std::string& workingDir,
                                   const ProcessWatch& watch) = 0;
  // Starts the program detached and returns at once; Started tells whether it could be executed.
  virtual ProcessResult StartDetached(const std::vector<std::string>& argv) = 0;
};

// Hands every complete line of text from position `from` on to the watch (without its line end,
// empty lines left out); returns where the unfinished last line starts. Runners call it as the
// output comes in.
size_t PassOutputLines(const std::string& text, size_t from, const ProcessWatch& watch);

// Called in a child between fork and exec (async-signal-safe): a program that Tessary waits for
// ends with Tessary, however Tessary ends (a kill, a crash, a second Ctrl-C), as the kernel kills
// it when parent goes. It gets a process group of its own, so that a Ctrl-C at the terminal
// reaches Tessary alone, which decides what becomes of the program.
void TieChildToParent(pid_t parent);

// The full path of an executable program found on PATH, or "" when there is none.
std::string FindOnPath(const std::string& program);

// The runner the output stages use (the real one unless a test replaced it).
ProcessRunner& CurrentProcessRunner();
// Replaces the runner; nullptr restores the real one. Returns the previous replacement.
ProcessRunner* SetProcessRunner(ProcessRunner* runner);

}  // namespace tessary::foundation
