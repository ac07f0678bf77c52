// The output folder's guard: a run writes plain names inside the folder only, never over a file
// that Tessary did not write, and the clean-up deletes only what runs wrote there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "foundation/ContentSum.h"
#include "foundation/ErrorHandler.h"
#include "output/OutputFiles.h"
#include "support/TestSupport.h"

namespace tessary::test {
namespace {

namespace fs = std::filesystem;

// Prepare sets up the output folder and a second folder outside it before ClaimOutputFile is asked
// for FileName.
struct ClaimCase {
  const char* Name;
  std::function<void(const fs::path& out, const fs::path& elsewhere)> Prepare;
  std::string FileName;
  const char* Refusal;  // a part of the message, or null when the claim is granted
};

// The names in the folder's record, as a later run reads them.
std::vector<std::string> RecordedNames(const fs::path& out) {
  // The record holds each name on a line ending in "\r\n", optionally followed by a tab-led line
  // with the size and digest. So "a\r\n\t4 d\r\nb\r\n" gives {"a", "b"}.
  std::vector<std::string> names;
  const std::string text = ReadFile(out / kOutputRecordName);
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    if (text[at] != '\t') names.push_back(text.substr(at, end - at));  // a sum line follows its name
  return names;
}

// Writes record text directly, as a record left by an earlier run or received from elsewhere.
void Record(const fs::path& out, const std::string& names) { WriteFile(out / kOutputRecordName, names); }

TEST(ClaimOutputFile, GrantsNewAndRecordedFilesAndRefusesTheRest) {
  const std::vector<ClaimCase> cases = {
      {"a new file", [](auto&, auto&) {}, "1_0.html", nullptr},
      {"a file an earlier run wrote",
       [](const fs::path& out, auto&) {
         // A name listed in the record with no sum line is granted even though the file exists.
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
         // Being listed does not grant a link whose target lies outside the folder. The test
         // checks afterwards that notes.txt still reads "keep".
         WriteFile(elsewhere / "notes.txt", "keep");
         fs::create_symlink(elsewhere / "notes.txt", out / "2_0.html");
         Record(out, "2_0.html\r\n");
       },
       "2_0.html", "leads outside the output folder"},
      {"a recorded dangling symlink",
       [](const fs::path& out, const fs::path& elsewhere) {
         // A dangling link is refused as well, and nothing may be created at its target.
         fs::create_symlink(elsewhere / "new.txt", out / "3_0.html");
         Record(out, "3_0.html\r\n");
       },
       "3_0.html", "leads outside the output folder"},
      {"a file an earlier run wrote and the user changed since",
       [](const fs::path& out, auto&) {
         // The record carries a sum of the earlier content, so content written afterwards no
         // longer matches it.
         WriteEarlierOutput(out, "default.html", "written by Tessary");
         WriteFile(out / "default.html", "changed by the user");
       },
       "default.html", "which was changed since Tessary wrote it"},
      {"a record received from elsewhere that lists the user's file",
       [](const fs::path& out, auto&) {
         WriteFile(out / "notes.html", "mine");
         // Being listed is not enough when the listed sum does not match the file's content.
         Record(out, "notes.html\r\n\t4 0000000000000000000000000000000000000000000000000000000000000000\r\n");
       },
       "notes.html", "which was changed since Tessary wrote it"},
      {"a name an older version listed without a sum",
       [](const fs::path& out, auto&) {
         WriteFile(out / "old.html", "old");
         Record(out, "old.html\r\n");
       },
       "old.html", nullptr},
      {"a recorded symlink to a file of the folder",
       [](const fs::path& out, auto&) {
         // A link that stays inside the folder, to another recorded file, is granted.
         WriteFile(out / "a.html", "a");
         fs::create_symlink(out / "a.html", out / "b.html");
         Record(out, "a.html\r\nb.html\r\n");
       },
       "b.html", nullptr},
  };
  // Each case gets fresh temporary folders. The case name goes to stdout so a crash inside a case
  // still shows which one it was.
  for (const ClaimCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::cout << "case: " << c.Name << "\n";
    TempDir out, elsewhere;
    c.Prepare(out.Path(), elsewhere.Path());
    OutputLists lists;
    try {
      const std::string path = ClaimOutputFile(lists, out.Path().string(), c.FileName);
      EXPECT_EQ(c.Refusal, nullptr) << "granted: " << path;
      // On a grant, the returned path is the folder joined with the plain name.
      EXPECT_EQ(path, (out / c.FileName).string());
    } catch (const TessaryError& e) {
      ASSERT_NE(c.Refusal, nullptr) << e.Description;
      EXPECT_NE(e.Description.find(c.Refusal), std::string::npos) << e.Description;
    }
    // Checked after every case, granted or refused: nothing was created through the dangling link
    // and the outside file kept its content.
    EXPECT_FALSE(fs::exists(elsewhere / "new.txt"));
    if (fs::exists(elsewhere / "notes.txt")) {
      EXPECT_EQ(ReadFile(elsewhere / "notes.txt"), "keep");
    }
  }
}

TEST(WriteOutputFile, ARunRecordsEachContentOnceAndALaterRunOwnsItsFiles) {
  TempDir out;
  {
    // The scope ends without SaveOutputRecord, yet the record already lists each name once, though
    // 1_0.html was written twice.
    OutputLists first;
    WriteOutputFile(first, out.Path(), "1_0.html", "page");
    WriteOutputFile(first, out.Path(), "default.html", "start");
    WriteOutputFile(first, out.Path(), "1_0.html", "page");
    // A run that stops here (killed) leaves a record that owns both files.
  }
  EXPECT_EQ(RecordedNames(out.Path()), (std::vector<std::string>{"1_0.html", "default.html"}));
  OutputLists second;
  // Names the earlier run's record owns pass the check for the second run.
  EXPECT_NO_THROW(CheckOutputFiles(second, out.Path(), {"default.html", "1_0.html"}));
  WriteOutputFile(second, out.Path(), "default.html", "start, again");
  // Once saved, each name is followed by one sum line of size and digest. "page" is 4 bytes, hence
  // its "4".
  SaveOutputRecord(second);
  EXPECT_EQ(ReadFile(out / "default.html"), "start, again");
  const ContentSum sum = SumOf("start, again");
  EXPECT_EQ(ReadFile(out / kOutputRecordName), "1_0.html\r\n\t4 " + SumOf("page").Digest + "\r\ndefault.html\r\n\t" +
                                                   std::to_string(sum.Size) + " " + sum.Digest + "\r\n")
      << "one sum a name once the run has ended";
}

// The old content stays whole until the new one is complete, so that a reader never sees half a
// page and a hard link elsewhere keeps what it had.
TEST(WriteOutputFile, ReplacesTheFileAndLeavesAHardLinkAsItWas) {
  TempDir out, elsewhere;
  OutputLists lists;
  WriteOutputFile(lists, out.Path(), "1_0.html", "first");
  // The hard link shares the old file. The new content must go into a new file that replaces the
  // name, so copy.html still reads "first".
  fs::create_hard_link(out / "1_0.html", elsewhere / "copy.html");
  WriteOutputFile(lists, out.Path(), "1_0.html", "second");
  EXPECT_EQ(ReadFile(out / "1_0.html"), "second");
  EXPECT_EQ(ReadFile(elsewhere / "copy.html"), "first");
  // Only 1_0.html and the record are left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(out.Path()), fs::directory_iterator()), 2) << "no temporary file left";
}

TEST(WriteOutputFile, AFailedWriteNamesTheFileAndTheReasonAndKeepsTheOldFile) {
  TempDir out;
  OutputLists lists;
  WriteOutputFile(lists, out.Path(), "1_0.html", "first");
  // Owner read and execute only, so no file can be created in the folder.
  fs::permissions(out.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  // Root ignores the permission bits, so the folder is restored and the test skipped.
  if (geteuid() == 0) {
    fs::permissions(out.Path(), fs::perms::owner_all);
    GTEST_SKIP() << "root writes into a read-only folder";
  }
  try {
    WriteOutputFile(lists, out.Path(), "1_0.html", "second");
    ADD_FAILURE() << "a read-only folder takes no file";
  } catch (const TessaryError& e) {
    EXPECT_NE(e.Description.find("Unable to write the file [" + (out / "1_0.html").string() + "]"), std::string::npos)
        << e.Description;
    EXPECT_NE(e.Description.find("Permission denied"), std::string::npos) << e.Description;
  }
  // Write access comes back so the old file can be read and TempDir can delete the folder.
  fs::permissions(out.Path(), fs::perms::owner_all);
  EXPECT_EQ(ReadFile(out / "1_0.html"), "first");
}

TEST(CheckOutputFiles, NamesTheUsersFileAndRecordsNothing) {
  TempDir out;
  WriteFile(out / "default.html", "mine");
  OutputLists lists;
  try {
    // Sales.hhp alone would be granted, but the user's default.html makes the whole check fail
    // before any record is written.
    CheckOutputFiles(lists, out.Path(), {"Sales.hhp", "default.html"});
    FAIL() << "the user's default.html is refused";
  } catch (const TessaryError& e) {
    EXPECT_NE(e.Description.find("[default.html]"), std::string::npos) << e.Description;
  }
  EXPECT_FALSE(fs::exists(out / kOutputRecordName));
  EXPECT_EQ(ReadFile(out / "default.html"), "mine");
}

// Claimed: written by the run through WriteOutputFile. Removed: what RemoveOutputFile must return.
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
      {"a file the run wrote and the user changed since", "out/2_0.html", true, false},
      {"the user's own file in the folder", "out/stylesheet.css", false, false},
      {"a file outside the folder", "notes.txt", false, false},
      {"a file outside of a recorded name", "default.html", false, false},
  };
  OutputLists lists;
  for (const RemoveCase& c : cases) {
    // A claimed file that must stay is then overwritten by the second line, which is how 2_0.html
    // becomes changed since the run wrote it.
    if (c.Claimed) WriteOutputFile(lists, (dir / "out").string(), fs::path(c.Path).filename().string(), "1_0.html");
    if (!c.Claimed || !c.Removed) WriteFile(dir / c.Path, c.Name);
  }
  // This default.html is inside the folder and claimed, while the case's default.html lies in the
  // test folder. Removing that outside path must fail even though the name is recorded.
  WriteOutputFile(lists, (dir / "out").string(), "default.html", "start");  // "default.html" above is outside
  for (const RemoveCase& c : cases) {
    std::cout << "case: " << c.Name << "\n";
    EXPECT_EQ(RemoveOutputFile(lists, (dir / c.Path).string()), c.Removed) << c.Name;
    EXPECT_EQ(fs::exists(dir / c.Path), !c.Removed) << c.Name;
  }
  SaveOutputRecord(lists);
  // 1_0.html was removed and so leaves the record. 2_0.html stayed and keeps its entry.
  EXPECT_EQ(RecordedNames(dir / "out"), (std::vector<std::string>{"2_0.html", "default.html"}));
}

}  // namespace
}  // namespace tessary::test
