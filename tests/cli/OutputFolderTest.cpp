// A build into a folder that holds the user's own files, such as the source folder itself: the
// user's files are never replaced or deleted, and the clean-up removes only what the run wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cli/TessaryCommand.h"

using namespace tessary::test;

namespace {

struct FolderCase {
  const char* Name;
  std::map<std::string, std::string> UserFiles;  // in the folder that is both source and output
  std::vector<std::string> Args;                 // after --source and --output
  int Status;
  std::string Error;                    // a part of stderr (empty: none expected)
  std::vector<std::string> Written;     // files of the run that are there afterwards
  std::vector<std::string> NotWritten;  // files that are not
};

}  // namespace

TEST_F(TessaryCommand, TheUsersFilesInTheOutputFolderAreNeverReplacedOrDeleted) {
  const std::string script = "CREATE PROCEDURE dbo.A AS SELECT 1\r\nGO\r\n";
  const std::vector<FolderCase> cases = {
      {"the user's start page and stylesheet beside the scripts",
       {{"a.sql", script}, {"default.html", "my page"}, {"stylesheet.css", "my style"}},
       {"--name", "Doc", "--cleanup"},
       1,
       "already holds the file [default.html], which Tessary did not write",
       {},
       {"1_0.html", "Doc.chm", "Doc.hhp"}},
      {"nothing of the user's in the way, cleaned up",
       {{"a.sql", script}, {"notes.html", "my notes"}},
       {"--name", "Doc", "--cleanup"},
       0,
       "",
       {"Doc.chm"},
       {"1_0.html", "default.html", "stylesheet.css", "Doc.hhp", "Doc.chm.hhc"}},
      {"the user's README beside the scripts, as Markdown",
       {{"a.sql", script}, {"README.md", "my readme"}},
       {"--format", "markdown"},
       1,
       "already holds the file [README.md], which Tessary did not write",
       {},
       {"1_0.md"}},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::cout << "case: " << c.Name << "\n";
    const std::string folder = Path("both");
    fs::remove_all(folder);
    for (const auto& [name, text] : c.UserFiles) WriteFile(fs::path(folder) / name, text);
    std::vector<std::string> args = {"build", "--source", folder, "--output", folder, "--quiet"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    // Twice: the second run finds the first run's files and owns them.
    for (int round = 1; round <= 2; ++round) {
      const Outcome o = Run(args);
      EXPECT_EQ(o.Status, c.Status) << "round " << round << ": " << o.Err;
      if (!c.Error.empty()) {
        EXPECT_TRUE(Contains(o.Err, c.Error)) << o.Err;
      }
      for (const auto& [name, text] : c.UserFiles) EXPECT_EQ(ReadFile(fs::path(folder) / name), text) << name;
      for (const std::string& name : c.Written) EXPECT_TRUE(fs::exists(fs::path(folder) / name)) << name;
      for (const std::string& name : c.NotWritten) EXPECT_FALSE(fs::exists(fs::path(folder) / name)) << name;
    }
  }
}
