/*
 * Tests a registry-like settings store that keeps values under backslash-separated key paths in
 * one JSON file per root, placed by environment variables. Reads give std::nullopt for anything
 * missing, invalid or too long. Writes create parent keys, keep the other values, match keys and
 * names without regard to case, set a damaged file aside before replacing it, and leave
 * ClassesRoot untouched. The fixture points the user and machine folders at a fresh temporary
 * directory and sends the log there, so each test starts with no settings files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "foundation/Registry.h"
#include "support/TestSupport.h"

using namespace tessary;
namespace fs = std::filesystem;

namespace {

// The key most tests write under; the isolated folders start empty, so nothing else is stored
// under it.
const std::string kKey = "SOFTWARE\\Morvane\\Tessary";

// Points both writable roots at fresh folders.
class SettingsStore : public ::testing::Test {
 protected:
  // The paths test below shows the isolated roots as user/ and machine/ under the temporary
  // folder; the log file set here is where the notice about a corrupt copy is looked for.
  void SetUp() override {
    env_.IsolateUserFolders(dir_.Path());
    SetLogFilePath((dir_ / "registry.log").string());
  }
  fs::path UserFile() const { return dir_ / "user" / "tessary" / "settings.json"; }
  // Lists the files beside settings.json whose names begin with settings.json.corrupt-, the copies
  // a write makes of a damaged file.
  std::vector<fs::path> CorruptCopies() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(UserFile().parent_path()))
      if (e.path().filename().string().rfind("settings.json.corrupt-", 0) == 0) out.push_back(e.path());
    return out;
  }
  test::TempDir dir_;
  test::ScopedEnvironment env_;
};

}  // namespace

// A key path is valid when it neither begins nor ends with a backslash and holds no two
// backslashes in a row; the empty path counts as valid.
TEST(RegistryKeyPath, ValidWhenNoBackslashAtEitherEndAndNoneDoubled) {
  struct Case {
    std::string path;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"SOFTWARE\\Morvane\\Tessary", true},
      {"SOFTWARE", true},
      {"", true},
      {"\\SOFTWARE", false},
      {"SOFTWARE\\", false},
      {"SOFTWARE\\\\Morvane", false},
      {"\\", false},
      {"a\\b\\c\\d", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidKeyPath(c.path), c.valid) << c.path;
}

TEST_F(SettingsStore, FilesFollowTheEnvironment) {
  // With the isolating variables set, both files sit under the temporary folder; once they are
  // unset, the user file falls back to HOME's .config folder and the machine file to /etc.
  EXPECT_EQ(RegistryFilePath(RegistryRoot::CurrentUser), UserFile().string());
  EXPECT_EQ(RegistryFilePath(RegistryRoot::LocalMachine), (dir_ / "machine" / "settings.json").string());
  env_.Unset("XDG_CONFIG_HOME");
  env_.Set("HOME", "/home/someone");
  EXPECT_EQ(RegistryFilePath(RegistryRoot::CurrentUser), "/home/someone/.config/tessary/settings.json");
  env_.Unset("TESSARY_MACHINE_CONFIG");
  EXPECT_EQ(RegistryFilePath(RegistryRoot::LocalMachine), "/etc/tessary/settings.json");
}

TEST_F(SettingsStore, WritesAndReadsStringsAndNumbers) {
  struct Case {
    std::string name, value;
    RegistryType type;
    std::optional<std::string> read;
  };
  // Numbers are parsed on write: True reads -1, false reads 0, and spaces around a number are
  // dropped. Only values that fit in 32 signed bits are kept, so 2147483648 and abc read as
  // nothing. The empty name holds the key's default value.
  const std::vector<Case> cases = {
      {"OutputDirectory", "/srv/docs", RegistryType::String, "/srv/docs"},
      {"Empty", "", RegistryType::String, ""},
      {"Launch", "True", RegistryType::Number, "-1"},
      {"Override", "false", RegistryType::Number, "0"},
      {"TabSize", " 4 ", RegistryType::Number, "4"},
      {"Lowest", "-2147483648", RegistryType::Number, "-2147483648"},
      {"TooBig", "2147483648", RegistryType::Number, std::nullopt},
      {"NotNumber", "abc", RegistryType::Number, std::nullopt},
      {"", "default value", RegistryType::String, "default value"},
      {"Unicode", "Données ✓", RegistryType::String, "Données ✓"},
  };
  // All values are written before any is read, so each read also shows that the later writes to
  // the same key left it in place.
  for (const auto& c : cases) WriteRegistryValue(RegistryRoot::CurrentUser, kKey, c.name, c.value, c.type);
  for (const auto& c : cases) EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, c.name), c.read) << c.name;
}

TEST_F(SettingsStore, KeysAndValueNamesIgnoreCase) {
  WriteRegistryValue(RegistryRoot::CurrentUser, kKey, "LoadDirectory", "/a", RegistryType::String);
  // Key and name here differ only in case, and the test expects this write to replace the first
  // value rather than add a second one.
  WriteRegistryValue(RegistryRoot::CurrentUser, "software\\morvane\\TESSARY", "loaddirectory", "/b",
                     RegistryType::String);
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, "Software\\Morvane\\Tessary", "LOADDIRECTORY"), "/b");
  const auto doc = nlohmann::json::parse(test::ReadFile(UserFile()));
  EXPECT_EQ(doc.at(kKey).size(), 1u);                                          // one value, first spelling kept
  EXPECT_TRUE(doc.contains("SOFTWARE") && doc.contains("SOFTWARE\\Morvane"));  // parents created
}

// A read gives nothing when the name or key is missing, when the path has a stray backslash at
// either end, or when the root's file does not exist. A write to an invalid path stores nothing,
// not even under its first piece.
TEST_F(SettingsStore, MissingOrInvalidGivesNothing) {
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, "Nothing"), std::nullopt);
  WriteRegistryValue(RegistryRoot::CurrentUser, kKey, "X", "1", RegistryType::String);
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, "Nothing"), std::nullopt);
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, "\\" + kKey, "X"), std::nullopt);
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey + "\\", "X"), std::nullopt);
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::ClassesRoot, "chm.file\\shell\\open\\command", ""), std::nullopt);
  WriteRegistryValue(RegistryRoot::CurrentUser, "bad\\\\path", "X", "1", RegistryType::String);
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, "bad", "X"), std::nullopt);
}

TEST_F(SettingsStore, ValuesLongerThanTheBufferReadAsNothing) {
  // 1023 characters read back and 1024 do not, so a value must stay under 1024 characters to be
  // read.
  WriteRegistryValue(RegistryRoot::CurrentUser, kKey, "Fits", std::string(1023, 'a'), RegistryType::String);
  WriteRegistryValue(RegistryRoot::CurrentUser, kKey, "TooLong", std::string(1024, 'a'), RegistryType::String);
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, "Fits"), std::string(1023, 'a'));
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, "TooLong"), std::nullopt);
}

TEST_F(SettingsStore, OtherTypesReadAsEmptyTextAndBytesAsCharacters) {
  // ClassesRoot is read from machine/classes.json. A string reads as itself, and an array of
  // numbers reads as those bytes taken as characters, the trailing 0 kept, hence the
  // three-character string. A bool, a number past 32 bits or a fraction reads as empty text.
  test::WriteFile(dir_ / "machine" / "classes.json",
                  R"({"chm.file\\shell\\open\\command": {"": "xdg-open %1", "Flag": true, "Bytes": [65, 66, 0],
                      "Big": 4294967296, "Half": 1.5}})");
  const std::string key = "chm.file\\shell\\open\\command";
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::ClassesRoot, key, ""), "xdg-open %1");
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::ClassesRoot, key, "Flag"), "");
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::ClassesRoot, key, "Bytes"), std::string("AB\0", 3));
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::ClassesRoot, key, "Big"), "");
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::ClassesRoot, key, "Half"), "");
}

TEST_F(SettingsStore, ClassesRootIsReadOnly) {
  // A write to ClassesRoot creates no file, so the read after it still finds nothing.
  WriteRegistryValue(RegistryRoot::ClassesRoot, "x", "y", "z", RegistryType::String);
  EXPECT_FALSE(fs::exists(dir_ / "machine" / "classes.json"));
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::ClassesRoot, "x", "y"), std::nullopt);
}

TEST_F(SettingsStore, CorruptFileReadsEmptyAndIsKeptBeforeAWrite) {
  // The text is cut off before its closing braces, so it does not parse.
  const std::string damaged = "{\"SOFTWARE\\\\Morvane\\\\Tessary\": {\"OutputDirectory\": \"/keep/me\"";
  test::WriteFile(UserFile(), damaged);
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, "OutputDirectory"), std::nullopt);
  EXPECT_EQ(test::ReadFile(UserFile()), damaged);  // reading never touches the file

  // The first write after a damaged file copies it aside, logs the copy's name, and then stores
  // the new value in a file that parses.
  WriteRegistryValue(RegistryRoot::CurrentUser, kKey, "TabSize", "2", RegistryType::Number);
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, "TabSize"), "2");
  const auto copies = CorruptCopies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(test::ReadFile(copies[0]), damaged);
  EXPECT_NE(test::ReadFile(dir_ / "registry.log").find("settings.json.corrupt-"), std::string::npos);

  WriteRegistryValue(RegistryRoot::CurrentUser, kKey, "TabSize", "3", RegistryType::Number);
  EXPECT_EQ(CorruptCopies().size(), 1u);  // a sound file is not copied again
}

TEST_F(SettingsStore, NonObjectJsonCountsAsDamaged) {
  // Valid JSON whose top level is not an object is treated as damaged: it reads as nothing and is
  // copied aside once before the write.
  test::WriteFile(UserFile(), "[1, 2, 3]");
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, "X"), std::nullopt);
  WriteRegistryValue(RegistryRoot::CurrentUser, kKey, "X", "v", RegistryType::String);
  EXPECT_EQ(CorruptCopies().size(), 1u);
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, "X"), "v");
}

TEST_F(SettingsStore, WritesAtomicallyAndKeepsOtherValues) {
  WriteRegistryValue(RegistryRoot::CurrentUser, kKey, "A", "1", RegistryType::String);
  WriteRegistryValue(RegistryRoot::CurrentUser, "Software\\Other", "B", "2", RegistryType::Number);
  // CreateRegistryKey stores a key with no values as an empty object, and the later checks expect
  // settings.json to be the only file in its folder.
  CreateRegistryKey(RegistryRoot::CurrentUser, "Software\\Empty\\Key");
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, "A"), "1");
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, "Software\\Other", "B"), "2");
  const auto doc = nlohmann::json::parse(test::ReadFile(UserFile()));
  EXPECT_TRUE(doc.at("Software\\Empty\\Key").is_object());
  for (const auto& e : fs::directory_iterator(UserFile().parent_path()))
    EXPECT_EQ(e.path().filename(), "settings.json");  // no temp file left behind
}

TEST_F(SettingsStore, ErrorLevelComesFromTheMachineRoot) {
  // LoadErrorLevel reads ErrorLevel from the machine root and makes it the active level, which
  // ErrorLevel() then returns. A missing value gives 0, and so does a string that is not a number.
  EXPECT_EQ(LoadErrorLevel(), 0);
  WriteRegistryValue(RegistryRoot::LocalMachine, kKey, "ErrorLevel", "6", RegistryType::Number);
  EXPECT_EQ(LoadErrorLevel(), 6);
  EXPECT_EQ(ErrorLevel(), 6);
  WriteRegistryValue(RegistryRoot::LocalMachine, kKey, "ErrorLevel", "junk", RegistryType::String);
  EXPECT_EQ(LoadErrorLevel(), 0);
  // The level is process-wide, so it is put back to 0 for the tests that follow.
  SetErrorLevel(0);
}
