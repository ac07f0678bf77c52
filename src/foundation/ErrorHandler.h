#pragma once
// The run log and the error-report convention. A procedure that traps a failure prefixes the
// description with "Class::Procedure::", logs it once and rethrows; the outermost handler of a
// chain logs without rethrowing and decides whether to go on.
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessary {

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
  TessaryError(int32_t number, std::string source, std::string description, std::string helpFile = {},
               int32_t helpContext = 0);
  int32_t Number;
  std::string Source;
  std::string Description;
  std::string HelpFile;
  int32_t HelpContext;
};

// The process-wide level mask (0 until the program reads it from the settings store).
int32_t ErrorLevel();
void SetErrorLevel(int32_t mask);

void WriteLog(const std::string& text, int32_t level);
void LogError(int32_t number, const std::string& source, const std::string& description,
              const std::string& helpFile = {}, int32_t helpContext = 0);
[[noreturn]] void RaiseError(int32_t number, const std::string& source, const std::string& description,
                             const std::string& helpFile = {}, int32_t helpContext = 0);
void InitLogFile();
void PruneLogFile();

// The lines WriteLog writes on this thread while the recording lives (those the level lets
// through), so that work done once can write its lines again where the same work repeated would
// have written them. Recordings may nest; each gets every line written while it lives.
class LogRecording {
 public:
  struct Line {
    std::string Text;
    int32_t Level;
  };
  LogRecording();
  ~LogRecording();
  LogRecording(const LogRecording&) = delete;
  LogRecording& operator=(const LogRecording&) = delete;

  std::vector<Line> Take() { return std::move(lines_); }
  void Add(Line line) { lines_.push_back(std::move(line)); }
  LogRecording* Outer() const { return outer_; }

 private:
  std::vector<Line> lines_;
  LogRecording* outer_;
};
// Writes the recorded lines again, in order.
void WriteLogAgain(const std::vector<LogRecording::Line>& lines);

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
// The exception in flight as a TessaryError (for outermost handlers that log and go on).
TessaryError CurrentError();

// A description without the "Class::Procedure::" prefixes of the handlers it passed: what went
// wrong, as a message to the user says it.
std::string WithoutCallChain(const std::string& description);

// Formats the timestamp of a log line: "MM/DD/YY HH:NN:SS".
std::string LogTimestamp();
// A moment in local time, in a strftime format.
std::string FormatLocalTime(std::time_t t, const char* format);

}  // namespace tessary
