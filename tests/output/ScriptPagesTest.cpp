#include "output/ScriptPages.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "output/OutputTestSupport.h"

namespace tessary::test {
namespace {

// A source file name and the page name it must map to.
struct PageNameCase {
  const char* name;
  std::string file, page;
  friend void PrintTo(const PageNameCase& c, std::ostream* os) { *os << c.name; }
};

class ScriptPageNames : public ::testing::TestWithParam<PageNameCase> {};

// The page name depends only on the file name, so every object from one script links to the same
// page.
TEST_P(ScriptPageNames, StableAndDistinct) { EXPECT_EQ(ScriptPageName(GetParam().file), GetParam().page); }

// A path with characters a file name should not hold has them as "_" and its hash added: "a/b.sql"
// and "a_b.sql" keep pages of their own.
INSTANTIATE_TEST_SUITE_P(Cases, ScriptPageNames,
                         ::testing::Values(PageNameCase{"Plain", "orders.sql", "src-orders.sql.html"},
                                           PageNameCase{"Underscore", "a_b.sql", "src-a_b.sql.html"},
                                           PageNameCase{"Folder", "a/b.sql", "src-a_b.sql-86bbdd77.html"},
                                           PageNameCase{"Blank", "a b.sql", "src-a_b.sql-a5d9d230.html"}),
                         CaseName());

// A line of 0 gives the bare page name with no anchor.
TEST(ScriptPages, LinksOpenTheLine) {
  EXPECT_EQ(ScriptLineLink("orders.sql", 12), "src-orders.sql.html#L12");
  EXPECT_EQ(ScriptLineLink("orders.sql", 0), "src-orders.sql.html") << "a line not known: the page's top";
}

// The numbers of the lines a page shows, in order.
std::vector<int> LineNumbers(const std::string& html) {
  // Each shown line carries an empty <i id="L<n>"> anchor; the regex captures n.
  static const std::regex line(R"re(<i id="L(\d+)"></i>)re");
  std::vector<int> numbers;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), line); it != std::sregex_iterator(); ++it)
    numbers.push_back(std::stoi((*it)[1]));
  return numbers;
}

TEST(ScriptPages, OnePagePerScriptEachLineOnce) {
  OutputRun run;
  run.Options.IncludeSource = true;
  // One batch of lines 1 to 6 that defines a table and two procedures (their parts of the batch
  // cover lines 3 to 6 again), and a second batch after a GO line (8 to 9); another script.
  const std::string batch =
      "CREATE TABLE dbo.T (a int)\nGO_NOT\nCREATE PROCEDURE dbo.P AS\nSELECT a FROM dbo.T\n"
      "CREATE PROCEDURE dbo.Q AS\nEXEC dbo.P\n";
  auto table = run.Catalogue.Objects.Add(ObjectKind::Table, "dbo.T");
  table->Source = batch;
  table->SourceFilename = "all.sql";
  table->SourceLine = 1;
  // SourceFirstLine is where the source text starts in the script, and SourceLine is where the
  // procedure page's Source link points.
  const auto proc = [&](const std::string& name, const std::string& source, int first, int line, const char* file) {
    auto p = run.Catalogue.Procs.Add(name, "");
    p->Source = source;
    p->SourceFirstLine = first;
    p->SourceLine = line;
    p->SetSourceFilename(file);
  };
  proc("dbo.P", "CREATE PROCEDURE dbo.P AS\nSELECT a FROM dbo.T\n", 3, 3, "all.sql");
  proc("dbo.Q", "CREATE PROCEDURE dbo.Q AS\nEXEC dbo.P\n", 5, 5, "all.sql");
  proc("dbo.R", "\nCREATE PROCEDURE dbo.R AS\nSELECT 1\n", 7, 8, "all.sql");
  proc("dbo.S", "CREATE PROCEDURE dbo.S AS SELECT 1", 1, 1, "other.sql");
  run.WriteOutput();

  EXPECT_TRUE(run.Has("src-all.sql.html"));
  EXPECT_TRUE(run.Has("src-other.sql.html"));
  const std::string page = run.Read("src-all.sql.html");
  EXPECT_EQ(LineNumbers(page), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  for (const char* link :
       {"href=\"tb_1.html\">dbo.T</a>", "href=\"1_0.html\">dbo.P</a>", "href=\"3_0.html\">dbo.R</a>"})
    EXPECT_NE(page.find(link), std::string::npos) << link << ": every catalogued name links to its page";
  for (const char* defined : {">dbo.P</a>", ">dbo.Q</a>", ">dbo.R</a>", ">dbo.T</a>"})
    EXPECT_NE(page.find(defined), std::string::npos) << defined << " is among what the script defines";
  EXPECT_NE(run.Read("1_0.html").find("href=\"src-all.sql.html#L3\">Source</a>"), std::string::npos);
  EXPECT_NE(run.Read("tb_1.html").find("href=\"src-all.sql.html#L1\">Source</a>"), std::string::npos);
  // No per-object source page is written.
  EXPECT_FALSE(run.Has("1_0.html_src.html")) << "no page per object";
}

TEST(ScriptPages, LinesAfterAGapAreMarkedApart) {
  OutputRun run;
  run.Options.IncludeSource = true;
  for (const auto& [name, first] : {std::pair{"dbo.A", 1}, std::pair{"dbo.B", 40}}) {
    auto p = run.Catalogue.Procs.Add(name, "");
    p->Source = std::string("CREATE PROCEDURE ") + name + " AS\nSELECT 1";
    p->SourceFirstLine = first;
    p->SetSourceFilename("gap.sql");
  }
  run.WriteOutput();
  const std::string page = run.Read("src-gap.sql.html");
  EXPECT_EQ(LineNumbers(page), (std::vector<int>{1, 2, 40, 41}));
  EXPECT_NE(page.find("class=\"tsGap\""), std::string::npos);
  // The CSS counter of a block is reset to its first line minus one, here 39, so its numbers start
  // at 40.
  EXPECT_NE(page.find("<div class=\"tsLines\" style=\"counter-reset: tsln 39\"><i id=\"L40\">"), std::string::npos)
      << "the numbers shown go on from the block's first line";
}

}  // namespace
}  // namespace tessary::test
