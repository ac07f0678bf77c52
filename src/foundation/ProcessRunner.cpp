#include "foundation/ProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "foundation/VbText.h"

namespace tessary::inline foundation {

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  for (const auto& dir : vb::Split(path ? path : "", ":")) {
    // An empty or relative entry names a folder by the working folder, which differs between the
    // check and the run (the help compiler runs in the output folder): only absolute entries count.
    if (dir.empty() || dir[0] != '/') continue;
    const std::filesystem::path candidate = std::filesystem::path(dir) / program;
    std::error_code ec;
    if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate, ec))
      return candidate.string();
  }
  return {};
}

void TieChildToParent(pid_t parent) {
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);  // the parent went before the tie was made
}

size_t PassOutputLines(const std::string& text, size_t from, const ProcessWatch& watch) {
  for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
    std::string line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && watch.OutputLine) watch.OutputLine(line);
  }
  return from;
}

namespace {

// Everything the child needs is prepared before fork: after it only async-signal-safe calls run.
struct ChildPlan {
  std::vector<char*> argv;
  const char* workingDir = nullptr;
  int outputFd = -1;    // stdout and stderr go here when >= 0
  int errorPipe = -1;   // close-on-exec; receives errno when exec fails
  bool detach = false;  // fork once more so the program is not our child
  pid_t parent = -1;    // the process that started it
};



[[noreturn]] void RunChild(const ChildPlan& plan) {
  if (plan.detach) {
    setsid();
    const pid_t grandchild = fork();
    if (grandchild < 0) {
      const int err = errno;
      (void)!write(plan.errorPipe, &err, sizeof err);
      _exit(127);
    }
    if (grandchild > 0) _exit(0);
  } else {
    TieChildToParent(plan.parent);
  }
  if (plan.outputFd >= 0) {
    dup2(plan.outputFd, STDOUT_FILENO);
    dup2(plan.outputFd, STDERR_FILENO);
  }
  const int devNull = open("/dev/null", O_RDONLY);
  if (devNull >= 0) dup2(devNull, STDIN_FILENO);
  if (plan.workingDir && chdir(plan.workingDir) != 0) {
    const int err = errno;
    (void)!write(plan.errorPipe, &err, sizeof err);
    _exit(127);
  }
  execvp(plan.argv[0], plan.argv.data());
  const int err = errno;
  (void)!write(plan.errorPipe, &err, sizeof err);
  _exit(127);
}

std::vector<char*> ArgvPointers(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (const auto& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Reads the exec-failure pipe to its end: nothing means the program was executed.
int ExecError(int fd) {
  int err = 0;
  ssize_t got;
  do {
    got = read(fd, &err, sizeof err);
  } while (got < 0 && errno == EINTR);
  return got == static_cast<ssize_t>(sizeof err) ? err : 0;
}

// Reads the program's output to its end, line by line as it comes, and stops the program when
// the watch asks: politely first, then for good.
std::string ReadWatched(int fd, pid_t pid, const ProcessWatch& watch, bool& stopped) {
  using Clock = std::chrono::steady_clock;
  constexpr int kPollMilliseconds = 100;
  constexpr auto kGrace = std::chrono::seconds(2);
  std::string text;
  size_t lineStart = 0;
  Clock::time_point killAt{};
  char buffer[4096];
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    const int events = poll(&ready, 1, kPollMilliseconds);
    if (events > 0) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) break;
      if (got > 0) {
        text.append(buffer, static_cast<size_t>(got));
        lineStart = PassOutputLines(text, lineStart, watch);
      }
    } else if (events < 0 && errno != EINTR) {
      break;
    }
    if (!stopped && watch.StopRequested && watch.StopRequested()) {
      stopped = true;
      kill(-pid, SIGTERM);
      killAt = Clock::now() + kGrace;
    } else if (stopped && Clock::now() >= killAt) {
      kill(-pid, SIGKILL);
    }
  }
  if (lineStart < text.size()) PassOutputLines(text + "\n", lineStart, watch);
  return text;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

ProcessResult Spawn(const std::vector<std::string>& argv, const std::string& workingDir, bool detach,
                    const ProcessWatch& watch) {
  ProcessResult result;
  if (argv.empty() || argv[0].empty()) {
    result.ErrorText = "No program named.";
    return result;
  }
  int errorPipe[2];
  int outputPipe[2] = {-1, -1};
  if (pipe2(errorPipe, O_CLOEXEC) != 0 || (!detach && pipe2(outputPipe, O_CLOEXEC) != 0)) {
    result.ErrorText = std::strerror(errno);
    return result;
  }
  ChildPlan plan;
  plan.argv = ArgvPointers(argv);
  plan.workingDir = workingDir.empty() ? nullptr : workingDir.c_str();
  plan.outputFd = outputPipe[1];
  plan.errorPipe = errorPipe[1];
  plan.detach = detach;
  plan.parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) RunChild(plan);
  if (pid > 0 && !detach) setpgid(pid, pid);  // either side may get there first
  close(errorPipe[1]);
  if (outputPipe[1] >= 0) close(outputPipe[1]);
  if (pid < 0) {
    result.ErrorText = std::strerror(errno);
  } else {
    if (!detach) result.Output = ReadWatched(outputPipe[0], pid, watch, result.Stopped);
    const int err = ExecError(errorPipe[0]);
    result.ExitStatus = WaitFor(pid);
    result.Started = err == 0;
    if (err != 0) result.ErrorText = argv[0] + ": " + std::strerror(err);
  }
  close(errorPipe[0]);
  if (outputPipe[0] >= 0) close(outputPipe[0]);
  return result;
}

class PosixProcessRunner : public ProcessRunner {
 public:
  ProcessResult RunAndWait(const std::vector<std::string>& argv, const std::string& workingDir,
                           const ProcessWatch& watch) override {
    return Spawn(argv, workingDir, false, watch);
  }
  ProcessResult StartDetached(const std::vector<std::string>& argv) override { return Spawn(argv, {}, true, {}); }
};

ProcessRunner* g_replacement = nullptr;

}  // namespace

ProcessRunner& CurrentProcessRunner() {
  static PosixProcessRunner real;
  return g_replacement ? *g_replacement : real;
}

ProcessRunner* SetProcessRunner(ProcessRunner* runner) {
  ProcessRunner* previous = g_replacement;
  g_replacement = runner;
  return previous;
}

}  // namespace tessary::foundation
