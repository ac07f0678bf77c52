#pragma once
// Shared helpers of the tests: temporary folders, reading and writing files, environment
// variables that are put back, names for table-driven cases, a captured run log, a scripted host.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/UserInterface.h"
#include "output/PageParts.h"
#include "sqltext/SqlColoring.h"

namespace tessary::test {

// A fresh folder under the system's temp folder, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& content);
// A file that an earlier run wrote in the output folder: written and listed in the folder's record.
void WriteEarlierOutput(const std::filesystem::path& folder, const std::string& name, const std::string& content);

// The support files as a run loads them, read from the project's data folder (the templates in
// their readable form) rather than from what the build installs.
PageTemplates DataTemplates();
ColourTables DataColourTables();

// Sets and unsets environment variables for the life of the object, then puts each one back as it
// was (its old value, or unset), so no test's folders leak into the next test of the program.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  void Set(const std::string& name, const std::string& value);
  void Unset(const std::string& name);
  // The user's settings below root/user (XDG_CONFIG_HOME), the user's data below root/data
  // (XDG_DATA_HOME), the machine settings in root/machine (TESSARY_MACHINE_CONFIG).
  void IsolateUserFolders(const std::filesystem::path& root);

 private:
  void Remember(const std::string& name);
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A case's description as a test name: letters and digits kept, every other run of characters
// one underscore ("a line break, then" gives "a_line_break_then").
std::string TestName(std::string_view description);

// Names each case of a table-driven test after its `name` field, in gtest's output and in ctest:
// INSTANTIATE_TEST_SUITE_P(Prefix, Suite, ValuesIn(kCases), test::CaseName()).
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return TestName(info.param.name);
  }
};

// Every trace level of the run log.
constexpr int32_t AllLogLevels = 0x7FFFFFFF;

// Sends the run log to a fresh file with the given trace levels for the life of the object, then
// puts the previous level mask back (the log path stays: every capture sets its own).
class LogCapture {
 public:
  explicit LogCapture(int32_t levels = AllLogLevels);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The whole log as written, time stamps included ("" before the first line).
  std::string Text() const;
  bool Contains(const std::string& fragment) const;
  // The lines written since the capture began (or since Clear), without "MM/DD/YY HH:NN:SS, ".
  std::vector<std::string> Lines() const;
  void Clear() const;

 private:
  TempDir dir_;
  std::filesystem::path path_;
  int32_t oldLevels_;
};

// Points the support folder at a folder for the life of the object, then restores the search.
class SupportFolderOverride {
 public:
  explicit SupportFolderOverride(const std::filesystem::path& folder);
  ~SupportFolderOverride();
  SupportFolderOverride(const SupportFolderOverride&) = delete;
  SupportFolderOverride& operator=(const SupportFolderOverride&) = delete;
};

// Answers every question from a script (default: the first button) and records what was asked.
class ScriptedHost : public UserInterface {
 public:
  struct Question {
    std::string Text, Title;
    MsgButtons Buttons;
    MsgIcon Icon;
  };
  std::vector<MsgResult> Answers;  // consumed in order
  std::vector<Question> Asked;
  int Yields = 0;
  MsgResult Message(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) override;
  void Yield() override { ++Yields; }
};

}  // namespace tessary::test
