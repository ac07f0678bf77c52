/*
 * Test helpers for folders, files, the environment, the log and message boxes. TempDir makes a
 * randomly named folder under the system temp folder and on destruction grants its owner full
 * rights before removing it, ignoring errors. ScopedEnvironment remembers each variable's value
 * from before its first change and restores them in reverse order when it goes. LogCapture sends
 * the log to a file and sets the error level, putting the old level back on destruction, and
 * ScriptedHost answers message boxes from a queue, then with a default for the buttons shown.
 */
#include "support/TestSupport.h"

#include "foundation/ContentSum.h"
#include "foundation/ErrorHandler.h"
#include "foundation/FileIO.h"
#include "foundation/FileLocations.h"
#include "output/OutputFiles.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace tessary::test {

TempDir::TempDir() {
  std::random_device rd;
  // Two random numbers joined make clashes between folders of runs at the same time unlikely.
  path_ = std::filesystem::temp_directory_path() / ("tessary-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner rights are added first so content a test made read-only does not stop removal; ec keeps
  // both steps from throwing in a destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps the "\r\n" line ends the log and script comparisons rely on.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// Writes the file and appends its record entry: the name, then a tab-indented line of size and
// digest, each ended by "\r\n"; appending lets several earlier outputs share one record.
void WriteEarlierOutput(const std::filesystem::path& folder, const std::string& name, const std::string& content) {
  WriteFile(folder / name, content);
  const ContentSum sum = SumOf(content);
  std::ofstream(folder / kOutputRecordName, std::ios::binary | std::ios::app)
      << name << "\r\n\t" << sum.Size << " " << sum.Digest << "\r\n";
}

// Each run of non-alphanumeric characters becomes one underscore, never at the start or end:
// "open-comment x" gives "open_comment_x" and "--a--" gives "a".
std::string TestName(std::string_view description) {
  std::string name;
  for (const char c : description) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      name += c;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  if (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

namespace {

std::string DataFile(const std::string& name) { return ReadFile(std::string(TESSARY_SOURCE_DIR) + "/data/" + name); }

}  // namespace

PageTemplates DataTemplates() {
  return {DataFile("templates/template.hhk"), DataFile("templates/template_at.html"),
          DataFile("templates/template.hhc"), DataFile("templates/template.hhp"),
          DataFile("templates/template_sp.html")};
}

ColourTables DataColourTables() {
  ColourTables colours;
  // Pairs each colour file with the member it fills; line ends are normalised before the text is
  // handed to the table.
  const std::pair<const char*, Attributes*> tables[] = {{"ColorTable.txt", &colours.ColorTable},
                                                        {"ColorProcTable.txt", &colours.ColorProcTable},
                                                        {"ColorSetTable.txt", &colours.ColorSetTable},
                                                        {"ColorGlobal.txt", &colours.ColorGlobal},
                                                        {"ColorSystem.txt", &colours.ColorSystem}};
  for (const auto& [name, table] : tables) table->SetAttributeString(NormaliseLineEnds(DataFile(name)));
  return colours;
}

ScopedEnvironment::~ScopedEnvironment() {
  // Restored in reverse order of first change, unsetting variables that had no value before.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second)
      setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      unsetenv(it->first.c_str());
  }
}

void ScopedEnvironment::Remember(const std::string& name) {
  for (const auto& entry : saved_)
    if (entry.first == name) return;  // the value from before the first change is the one to restore
  const char* value = std::getenv(name.c_str());
  saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
}

void ScopedEnvironment::Set(const std::string& name, const std::string& value) {
  Remember(name);
  setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::Unset(const std::string& name) {
  Remember(name);
  unsetenv(name.c_str());
}

void ScopedEnvironment::IsolateUserFolders(const std::filesystem::path& root) {
  Set("XDG_CONFIG_HOME", (root / "user").string());
  Set("XDG_DATA_HOME", (root / "data").string());
  Set("TESSARY_MACHINE_CONFIG", (root / "machine").string());
}

// oldLevels_ is read in the initialiser, before the constructor body changes the level, so the
// destructor puts back the caller's level.
LogCapture::LogCapture(int32_t levels) : path_(dir_ / "run.log"), oldLevels_(ErrorLevel()) {
  SetLogFilePath(path_.string());
  SetErrorLevel(levels);
}

LogCapture::~LogCapture() { SetErrorLevel(oldLevels_); }

std::string LogCapture::Text() const {
  std::error_code ec;
  // Before anything is logged there is no file, and the text is empty.
  return std::filesystem::exists(path_, ec) ? ReadFile(path_) : std::string();
}

bool LogCapture::Contains(const std::string& fragment) const { return Text().find(fragment) != std::string::npos; }

std::vector<std::string> LogCapture::Lines() const {
  std::vector<std::string> lines;
  const std::string content = Text();
  size_t from = 0;
  // Only lines ended by "\r\n" are returned, and each drops everything up to its first ", ":
  // "stamp, message" gives "message".
  for (size_t end; (end = content.find("\r\n", from)) != std::string::npos; from = end + 2) {
    const std::string line = content.substr(from, end - from);
    const auto comma = line.find(", ");
    lines.push_back(comma == std::string::npos ? line : line.substr(comma + 2));
  }
  return lines;
}

// Truncates the log file to empty so later reads see only what is written after.
void LogCapture::Clear() const { WriteFile(path_, ""); }

SupportFolderOverride::SupportFolderOverride(const std::filesystem::path& folder) { SetSupportFolder(folder); }
// An empty path clears the override set by the constructor.
SupportFolderOverride::~SupportFolderOverride() { SetSupportFolder({}); }

// Records every question, then gives queued answers in order; once the queue is empty, Yes for
// yes/no boxes, Retry for retry/cancel, Abort for abort/retry/ignore and OK otherwise.
MsgResult ScriptedHost::Message(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) {
  Asked.push_back({text, title, buttons, icon});
  if (!Answers.empty()) {
    const MsgResult r = Answers.front();
    Answers.erase(Answers.begin());
    return r;
  }
  switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
      return MsgResult::Yes;
    case MsgButtons::RetryCancel:
      return MsgResult::Retry;
    case MsgButtons::AbortRetryIgnore:
      return MsgResult::Abort;
    default:
      return MsgResult::OK;
  }
}

}  // namespace tessary::test
