#pragma once
// The run log and the error-report convention. A procedure that traps a failure prefixes the
// description with "Class::Procedure::", logs it once and rethrows; the outermost handler of a
// chain logs without rethrowing and decides whether to go on.
#include <cstdint>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace tessary::inline foundation {

// Trace levels of the analysis; level 0 lines are always written.
enum LogLevel : int32_t {
  LogAlways = 0,
  LogSourceFiles = 1,
  LogBatches = 2,
  LogProcedures = 4,
  LogParameters = 16,
  LogColumns = 32,
  LogPredicates = 256,
  LogAliases = 512,
};

// Where the messages about internal failures send the user.
inline constexpr const char* kSupportAddress = "support@morvane.com";

// Error numbers the system raises itself (the values of the VB run-time errors they stand for).
constexpr int32_t ErrInvalidArgument = 5;
constexpr int32_t ErrOverflow = 6;

class TessaryError : public std::runtime_error {
 public:
  TessaryError(int32_t number, std::string source, std::string description);
  int32_t Number;
  std::string Source;
  std::string Description;
};

// The process-wide level mask (0 until the program reads it from the settings store).
int32_t ErrorLevel();
void SetErrorLevel(int32_t mask);

void WriteLog(const std::string& text, int32_t level);
void LogError(int32_t number, const std::string& source, const std::string& description);
[[noreturn]] void RaiseError(int32_t number, const std::string& source, const std::string& description);
void InitLogFile();
void PruneLogFile();

// The lines WriteLog writes on this thread while the recording lives (those the level lets
// through), so that work done once can write its lines again where the same work repeated would
// have written them. Recordings may nest; each gets every line written while it lives.
// A holding recording keeps the lines out of the log (work done ahead on another thread, whose
// lines are written later in their place); the lines still reach the recordings around it.
class LogRecording {
 public:
  // A line and how many times in a row it was written: a script of many openers without a closing
  // mark writes the same line for each, which is held once.
  struct Line {
    std::string Text;
    int32_t Level;
    size_t Repeats = 1;
  };
  enum class Mode { Write, Hold };
  explicit LogRecording(Mode mode = Mode::Write);
  ~LogRecording();
  LogRecording(const LogRecording&) = delete;
  LogRecording& operator=(const LogRecording&) = delete;

  std::vector<Line> Take() {
    count_ = 0;
    return std::move(lines_);
  }
  void Add(Line line);
  // The lines written, each repeat counted.
  size_t Count() const { return count_; }
  bool Holds() const { return mode_ == Mode::Hold; }
  LogRecording* Outer() const { return outer_; }

 private:
  std::vector<Line> lines_;
  size_t count_ = 0;
  Mode mode_;
  LogRecording* outer_;
};
// Writes the recorded lines again, in order.
void WriteLogAgain(const std::vector<LogRecording::Line>& lines);
// The same with other reports between the lines: report(k) is made once the first before[k] lines
// (each repeat counted) are written (before ascending), as they were made while the lines were
// recorded.
void WriteLogAgain(const std::vector<LogRecording::Line>& lines, const std::vector<size_t>& before,
                   const std::function<void(size_t)>& report);

// The log file path, fixed at the first write: the user's state folder, the executable's base name,
// ".log" (~/.local/state/tessary/tessary.log). Its folder is made at the first write.
std::string LogFilePath();
// Fixes the log path (for tests, and for hosts that keep the log elsewhere); the next write
// runs InitLogFile on it again, so an oversized file there is pruned.
void SetLogFilePath(const std::string& path);

// The convention in one call, for use inside a catch block: takes the exception in flight
// (a TessaryError, or any std::exception as number 5), forms prefix + description + suffix,
// logs it and throws the longer TessaryError.
[[noreturn]] void RethrowWithPrefix(const std::string& prefix, const std::string& suffix = {});
// A text given as it is, or made by the function given.
template <class Text>
std::string TextOf(const Text& text) {
  if constexpr (std::is_invocable_v<const Text&>)
    return text();
  else
    return text;
}

// Runs body and returns what it returns; a failure inside it leaves through RethrowWithPrefix, so
// that a procedure states its prefix once instead of wrapping its body in its own try/catch.
// The prefix is a literal, or a function that makes it, called only on failure (as is the suffix's).
template <class Prefix, class Body>
decltype(auto) WithPrefix(const Prefix& prefix, Body&& body) {
  try {
    return body();
  } catch (...) {
    RethrowWithPrefix(TextOf(prefix));
  }
}
// The same with a suffix, made only when a failure is reported (it may quote state the body changed).
template <class Prefix, class Suffix, class Body>
decltype(auto) WithPrefix(const Prefix& prefix, Suffix&& suffix, Body&& body) {
  try {
    return body();
  } catch (...) {
    RethrowWithPrefix(TextOf(prefix), suffix());
  }
}
// The exception in flight as a TessaryError (for outermost handlers that log and go on).
TessaryError CurrentError();

// A description without the "Class::Procedure::" prefixes of the handlers it passed: what went
// wrong, as a message to the user says it.
std::string WithoutCallChain(const std::string& description);

// Formats the timestamp of a log line: "MM/DD/YY HH:NN:SS".
std::string LogTimestamp();
// A moment in local time, in a strftime format.
std::string FormatLocalTime(std::time_t t, const char* format);

}  // namespace tessary::inline foundation
