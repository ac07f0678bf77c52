// The output folder's guard: a run writes plain names inside the folder only, never over a file
// that Tessary did not write, and the clean-up deletes only what runs wrote there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "output/OutputFiles.h"
#include "support/TestSupport.h"

namespace tessary::test {
namespace {

namespace fs = std::filesystem;

struct ClaimCase {
  const char* Name;
  std::function<void(const fs::path& out, const fs::path& elsewhere)> Prepare;
  std::string FileName;
  const char* Refusal;  // a part of the message, or null when the claim is granted
};

// The names in the folder's record, as a later run reads them.
std::vector<std::string> RecordedNames(const fs::path& out) {
  std::vector<std::string> names;
  const std::string text = ReadFile(out / kOutputRecordName);
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    names.push_back(text.substr(at, end - at));
  return names;
}

void Record(const fs::path& out, const std::string& names) { WriteFile(out / kOutputRecordName, names); }

TEST(ClaimOutputFile, GrantsNewAndRecordedFilesAndRefusesTheRest) {
  const std::vector<ClaimCase> cases = {
      {"a new file", [](auto&, auto&) {}, "1_0.html", nullptr},
      {"a file an earlier run wrote",
       [](const fs::path& out, auto&) {
         WriteFile(out / "default.html", "old");
         Record(out, "default.html\r\n");
       },
       "default.html", nullptr},
      {"the user's own file", [](const fs::path& out, auto&) { WriteFile(out / "stylesheet.css", "mine"); },
       "stylesheet.css", "already holds the file [stylesheet.css], which Tessary did not write"},
      {"a parent step", [](auto&, auto&) {}, "../x.html", "is not a plain file name"},
      {"a folder in the name", [](auto&, auto&) {}, "sub/x.html", "is not a plain file name"},
      {"a line break", [](auto&, auto&) {}, "x\r\n[FILES].html", "is not a plain file name"},
      {"the record itself", [](auto&, auto&) {}, kOutputRecordName, "is not a plain file name"},
      {"a recorded symlink that leads outside",
       [](const fs::path& out, const fs::path& elsewhere) {
         WriteFile(elsewhere / "notes.txt", "keep");
         fs::create_symlink(elsewhere / "notes.txt", out / "2_0.html");
         Record(out, "2_0.html\r\n");
       },
       "2_0.html", "leads outside the output folder"},
      {"a recorded dangling symlink",
       [](const fs::path& out, const fs::path& elsewhere) {
         fs::create_symlink(elsewhere / "new.txt", out / "3_0.html");
         Record(out, "3_0.html\r\n");
       },
       "3_0.html", "leads outside the output folder"},
      {"a recorded symlink to a file of the folder",
       [](const fs::path& out, auto&) {
         WriteFile(out / "a.html", "a");
         fs::create_symlink(out / "a.html", out / "b.html");
         Record(out, "a.html\r\nb.html\r\n");
       },
       "b.html", nullptr},
  };
  for (const ClaimCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::cout << "case: " << c.Name << "\n";
    TempDir out, elsewhere;
    c.Prepare(out.Path(), elsewhere.Path());
    OutputLists lists;
    try {
      const std::string path = ClaimOutputFile(lists, out.Path().string(), c.FileName);
      EXPECT_EQ(c.Refusal, nullptr) << "granted: " << path;
      EXPECT_EQ(path, (out / c.FileName).string());
      const auto names = RecordedNames(out.Path());
      EXPECT_NE(std::find(names.begin(), names.end(), c.FileName), names.end()) << "recorded before it is written";
    } catch (const TessaryError& e) {
      ASSERT_NE(c.Refusal, nullptr) << e.Description;
      EXPECT_NE(e.Description.find(c.Refusal), std::string::npos) << e.Description;
    }
    EXPECT_FALSE(fs::exists(elsewhere / "new.txt"));
    if (fs::exists(elsewhere / "notes.txt")) {
      EXPECT_EQ(ReadFile(elsewhere / "notes.txt"), "keep");
    }
  }
}

TEST(ClaimOutputFile, ARunRecordsEachNameOnceAndALaterRunOwnsThem) {
  TempDir out;
  {
    OutputLists first;
    for (const char* name : {"1_0.html", "default.html", "1_0.html"}) ClaimOutputFile(first, out.Path(), name);
  }
  EXPECT_EQ(RecordedNames(out.Path()), (std::vector<std::string>{"1_0.html", "default.html"}));
  WriteFile(out / "default.html", "written by the first run");
  OutputLists second;
  EXPECT_NO_THROW(CheckOutputFiles(second, out.Path(), {"default.html", "1_0.html"}));
}

TEST(CheckOutputFiles, NamesTheUsersFileAndRecordsNothing) {
  TempDir out;
  WriteFile(out / "default.html", "mine");
  OutputLists lists;
  try {
    CheckOutputFiles(lists, out.Path(), {"Sales.hhp", "default.html"});
    FAIL() << "the user's default.html is refused";
  } catch (const TessaryError& e) {
    EXPECT_NE(e.Description.find("[default.html]"), std::string::npos) << e.Description;
  }
  EXPECT_FALSE(fs::exists(out / kOutputRecordName));
  EXPECT_EQ(ReadFile(out / "default.html"), "mine");
}

struct RemoveCase {
  const char* Name;
  std::string Path;  // relative to the test folder
  bool Claimed;
  bool Removed;
};

TEST(RemoveOutputFile, DeletesOnlyWhatARunWroteInsideTheFolder) {
  TempDir dir;
  fs::create_directories(dir / "out");
  const std::vector<RemoveCase> cases = {
      {"a file the run wrote", "out/1_0.html", true, true},
      {"the user's own file in the folder", "out/stylesheet.css", false, false},
      {"a file outside the folder", "notes.txt", false, false},
      {"a file outside of a recorded name", "default.html", false, false},
  };
  OutputLists lists;
  for (const RemoveCase& c : cases) {
    if (c.Claimed) ClaimOutputFile(lists, (dir / "out").string(), fs::path(c.Path).filename().string());
    WriteFile(dir / c.Path, c.Name);
  }
  ClaimOutputFile(lists, (dir / "out").string(), "default.html");  // recorded, but "default.html" above is outside
  for (const RemoveCase& c : cases) {
    std::cout << "case: " << c.Name << "\n";
    EXPECT_EQ(RemoveOutputFile(lists, (dir / c.Path).string()), c.Removed) << c.Name;
    EXPECT_EQ(fs::exists(dir / c.Path), !c.Removed) << c.Name;
  }
  SaveOutputRecord(lists);
  EXPECT_EQ(RecordedNames(dir / "out"), (std::vector<std::string>{"default.html"}));
}

}  // namespace
}  // namespace tessary::test
