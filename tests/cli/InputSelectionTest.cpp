#include <gtest/gtest.h>

#include "cli/InputSelection.h"
#include "support/TestSupport.h"

using namespace tessary;
using namespace tessary::cli;

TEST(CliInput, MatchingFilesFollowTheMaskAndRecursion) {
  test::TempDir dir;
  for (const char* f : {"a.sql", "B.SQL", "c.txt", "d.PRC", "sub/e.sql", "sub/deeper/f.prc", "sub/g.sp"})
    test::WriteFile(dir / f, "x");
  const std::string folder = dir.Path().string();
  struct Case {
    std::vector<std::string> types;
    std::string ext;
    bool recurse;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {{"sql"}, "", false, {"B.SQL", "a.sql"}},
      {{"sql"}, "", true, {"B.SQL", "a.sql", "sub/e.sql"}},
      {{"sql", "txt"}, ".prc", false, {"B.SQL", "a.sql", "c.txt", "d.PRC"}},
      {{"SP"}, "prc", true, {"d.PRC", "sub/deeper/f.prc", "sub/g.sp"}},
      {{}, "", true, {}},
  };
  for (const auto& c : cases) {
    CliOptions options;
    options.Types = c.types;
    options.Extension = c.ext;
    EXPECT_EQ(MatchingFiles(folder, FileMask(options), c.recurse), c.expected);
  }
  EXPECT_TRUE(MatchingFiles(folder + "/missing", {".sql"}, true).empty());
}

TEST(CliInput, ExternalListSkipsCommentsAndEmptyLines) {
  EXPECT_EQ(ExternalListEntries("  -- a comment\r\n\r\n /x/a.sql \r\nsub/b.sql\n--c.sql\nlast.sql"),
            (std::vector<std::string>{"/x/a.sql", "sub/b.sql", "last.sql"}));
  EXPECT_TRUE(ExternalListEntries("").empty());
}
