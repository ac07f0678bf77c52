#include <gtest/gtest.h>

#include <sstream>

#include "cli/CliHost.h"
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

TEST(CliHostAnswers, AnswersFollowTheOptions) {
  struct Case {
    MsgButtons buttons;
    bool stopOnError;
    MsgResult answer;
  };
  const std::vector<Case> cases = {
      {MsgButtons::YesNo, false, MsgResult::Yes},        {MsgButtons::YesNo, true, MsgResult::No},
      {MsgButtons::AbortRetryIgnore, false, MsgResult::Abort}, {MsgButtons::RetryCancel, false, MsgResult::Cancel},
      {MsgButtons::OK, true, MsgResult::OK},             {MsgButtons::OKCancel, false, MsgResult::OK},
  };
  for (const auto& c : cases) {
    std::ostringstream err;
    CliHost host(err, c.stopOnError, false);
    EXPECT_EQ(host.Message("line one\r\nline two", "Title", c.buttons, MsgIcon::None), c.answer);
    EXPECT_NE(err.str().find("tessary: Title\n  line one\n  line two\n"), std::string::npos) << err.str();
  }
}

TEST(CliHostAnswers, QuietKeepsOnlyProblems) {
  std::ostringstream err;
  CliHost host(err, false, true);
  host.Message("notice", "Tessary", MsgButtons::OK, MsgIcon::Information);
  EXPECT_TRUE(err.str().empty());
  host.Message("Tessary encountered an error processing file [a.sql].", "Tessary Internal Exception",
               MsgButtons::YesNo, MsgIcon::None);
  EXPECT_NE(err.str().find("-> Yes"), std::string::npos);
  EXPECT_EQ(host.Problems(), 1);
}
