#include "foundation/ErrorHandler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "foundation/FileLocations.h"

namespace tessary::inline foundation {

namespace {

std::atomic<int32_t> g_errorLevel{0};
std::mutex g_logLock;
std::string g_logPath;          // empty until the first write fixes it
bool g_logReady = false;        // InitLogFile has run for g_logPath
std::uintmax_t g_logBytes = 0;  // the log's size as this process has seen and written it
constexpr std::uintmax_t kPruneSize = 4096000;
// A longer message (usually a long quote of a script) keeps its start and says how much was cut.
constexpr size_t kMaxLogMessage = 2000;

void RotateIfFull();

// The log stays open between lines (kept from child processes), each line one unbuffered write.
// The file opened is known by its identity, so that a log another process removed or turned over
// is not written into: the next line opens the file at the path again.
struct OpenLog {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
};
OpenLog g_log;

void CloseLog() {
  if (g_log.fd >= 0) ::close(g_log.fd);
  g_log = {};
}

// Whether the log is open at its path: the file open before if the path still names it, else the
// one there now (made if there is none; its size is then the size seen).
bool OpenAtPath() {
  struct stat atPath {};
  if (g_log.fd >= 0 && ::stat(g_logPath.c_str(), &atPath) == 0 && atPath.st_dev == g_log.device &&
      atPath.st_ino == g_log.inode)
    return true;
  CloseLog();
  const int fd = ::open(g_logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) {
    ::close(fd);
    return false;
  }
  g_log = {fd, opened.st_dev, opened.st_ino};
  g_logBytes = static_cast<std::uintmax_t>(opened.st_size);
  return true;
}

void AppendLine(std::string line) {
  if (!OpenAtPath()) return;
  line += "\r\n";
  for (size_t done = 0; done < line.size();) {
    const ssize_t wrote = ::write(g_log.fd, line.data() + done, line.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<size_t>(wrote);
  }
  g_logBytes += line.size();
  RotateIfFull();
}

// Closes the log as the process ends.
struct LogCloser {
  ~LogCloser() {
    std::lock_guard<std::mutex> guard(g_logLock);
    CloseLog();
  }
} g_logCloser;

// Past the limit the log becomes "<log>.1" (replacing the one before) and a new one starts, at the
// first write of a process as during a run, so that one run cannot grow it without bound.
void RotateIfFull() {
  if (g_logBytes <= kPruneSize) return;
  std::error_code ec;
  std::filesystem::rename(g_logPath, g_logPath + ".1", ec);
  // Unlinking ignores the file's own read-only mode, as the rotation must.
  if (ec && !std::filesystem::remove(g_logPath, ec)) return;
  g_logBytes = 0;
  AppendLine(LogTimestamp() + ", Log file pruned; the lines before are in [" + g_logPath + ".1].");
}

std::string Shortened(const std::string& text) {
  if (text.size() <= kMaxLogMessage) return text;
  size_t cut = kMaxLogMessage;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return text.substr(0, cut) + " ... [" + std::to_string(text.size() - cut) + " characters left out]";
}

}  // namespace

TessaryError::TessaryError(int32_t number, std::string source, std::string description)
    : std::runtime_error(description), Number(number), Source(std::move(source)), Description(std::move(description)) {}

int32_t ErrorLevel() { return g_errorLevel; }
void SetErrorLevel(int32_t mask) { g_errorLevel = mask; }

std::string FormatLocalTime(std::time_t t, const char* format) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  return std::strftime(buf, sizeof buf, format, &tm) ? std::string(buf) : std::string();
}

std::string LogTimestamp() { return FormatLocalTime(std::time(nullptr), "%m/%d/%y %H:%M:%S"); }

static void WriteLogLocked(const std::string& text) {
  try {
    if (!g_logReady) InitLogFile();
    AppendLine(LogTimestamp() + ", " + Shortened(text));
  } catch (...) {
  }
}

static thread_local LogRecording* t_recording = nullptr;  // the innermost recording of this thread

LogRecording::LogRecording(Mode mode) : mode_(mode), outer_(t_recording) { t_recording = this; }
LogRecording::~LogRecording() { t_recording = outer_; }

void LogRecording::Add(Line line) {
  count_ += line.Repeats;
  if (!lines_.empty() && lines_.back().Level == line.Level && lines_.back().Text == line.Text)
    lines_.back().Repeats += line.Repeats;
  else
    lines_.push_back(std::move(line));
}

void WriteLogAgain(const std::vector<LogRecording::Line>& lines) {
  WriteLogAgain(lines, {}, [](size_t) {});
}

void WriteLogAgain(const std::vector<LogRecording::Line>& lines, const std::vector<size_t>& before,
                   const std::function<void(size_t)>& report) {
  size_t written = 0, line = 0, repeat = 0;
  const auto writeUpTo = [&](size_t end) {
    for (; written < end && line < lines.size(); ++written) {
      WriteLog(lines[line].Text, lines[line].Level);
      if (++repeat == lines[line].Repeats) {
        ++line;
        repeat = 0;
      }
    }
  };
  for (size_t k = 0; k < before.size(); ++k) {
    writeUpTo(before[k]);
    report(k);
  }
  writeUpTo(static_cast<size_t>(-1));
}

void WriteLog(const std::string& text, int32_t level) {
  if ((level & ErrorLevel()) != level) return;
  bool held = false;
  for (LogRecording* r = t_recording; r; r = r->Outer()) {
    r->Add({text, level});
    held = held || r->Holds();
  }
  if (held) return;
  std::lock_guard<std::mutex> guard(g_logLock);
  WriteLogLocked(text);
}

static std::string DefaultLogPath() { return (UserStateFolder() / (ProgramBaseName() + ".log")).string(); }

void InitLogFile() {
  if (g_logPath.empty()) g_logPath = DefaultLogPath();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(g_logPath).parent_path(), ec);
  // Marked first: the line that pruning writes must not start another InitLogFile.
  g_logReady = true;
  PruneLogFile();
}

void PruneLogFile() {
  std::error_code ec;
  const auto size = std::filesystem::file_size(g_logPath, ec);
  g_logBytes = ec ? 0 : size;
  RotateIfFull();
}

std::string LogFilePath() {
  std::lock_guard<std::mutex> guard(g_logLock);
  if (g_logPath.empty()) g_logPath = DefaultLogPath();
  return g_logPath;
}

void SetLogFilePath(const std::string& path) {
  std::lock_guard<std::mutex> guard(g_logLock);
  g_logPath = path;
  g_logReady = false;
}

void LogError(int32_t number, const std::string& source, const std::string& description) {
  WriteLog(" Error #" + std::to_string(number) + ", " + description + ", Source = " + source, 0);
}

void RaiseError(int32_t number, const std::string& source, const std::string& description) {
  LogError(number, source, description);
  throw TessaryError(number, source, description);
}

TessaryError CurrentError() {
  try {
    throw;
  } catch (const TessaryError& e) {
    return e;
  } catch (const std::exception& e) {
    return TessaryError(5, "Tessary", e.what());
  } catch (...) {
    return TessaryError(5, "Tessary", "Unknown failure");
  }
}

void RethrowWithPrefix(const std::string& prefix, const std::string& suffix) {
  const TessaryError e = CurrentError();
  RaiseError(e.Number, e.Source, prefix + e.Description + suffix);
}

std::string WithoutCallChain(const std::string& description) {
  const auto nameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  size_t start = 0;
  for (;;) {
    size_t end = start;
    while (end < description.size() && nameChar(description[end])) ++end;
    if (end == start || description.compare(end, 2, "::") != 0) return description.substr(start);
    start = end + 2;
  }
}

}  // namespace tessary::inline foundation
