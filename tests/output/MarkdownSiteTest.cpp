/*
 * Checks the Markdown output in two layers: the escaping helpers on single strings, then a whole
 * site built from two procedures, one group and one member list. Build fills a Site holder. It
 * links the called procedures and checks the See also names before MarkdownSite renders the files
 * into Site::files. The tests then fetch files by name through Site::File. The expected strings
 * fix how a pipe, an asterisk, an underscore, HTML and line breaks come out in headings, table
 * rows, links and code blocks.
 */
#include <gtest/gtest.h>

#include "output/MarkdownSite.h"
#include "output/MarkdownText.h"
#include "output/ProcedurePages.h"

using namespace tessary;

// The cases show that each Markdown mark gets one backslash before it, while "(", ")" and "." stay
// as they are. Line breaks become one blank each, with "\r\n" counting as one: "a\r\nb\nc" gives
// "a b c".
TEST(MarkdownText, EscapesMarksThatWouldBreakATableOrStartMarkup) {
  struct Case {
    const char* what;
    std::string text, escaped;
  };
  const std::vector<Case> cases = {
      {"pipe", "a|b", "a\\|b"},
      {"emphasis", "*a* _b_", "\\*a\\* \\_b\\_"},
      {"html", "<script>", "\\<script\\>"},
      {"link", "[x](y)", "\\[x\\](y)"},
      {"code and heading", "`#`", "\\`\\#\\`"},
      {"entity", "&amp;", "\\&amp;"},
      {"line breaks", "a\r\nb\nc", "a b c"},
      {"plain", "dbo.GetOrder", "dbo.GetOrder"},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkdownEscape(c.text), c.escaped) << c.what;
  // An empty cell becomes one blank, so the row still has text between its pipes.
  EXPECT_EQ(MarkdownCell(""), " ");
  // HTML tags pass through unescaped, but a line break becomes <br> and a pipe is still escaped,
  // so an HTML description fits in one table row.
  EXPECT_EQ(MarkdownHtmlInline("<b>a</b>\r\nb|c"), "<b>a</b><br>b\\|c");
  // A block tag's text often starts and ends on a line of its own.
  EXPECT_EQ(MarkdownHtmlInline("\r\n  The <i>total</i>.\n\r\n"), "The <i>total</i>.");
  // Text made only of blanks and breaks trims to nothing rather than to a lone <br>.
  EXPECT_EQ(MarkdownHtmlInline(" \r\n "), "");
  // The fence grows to four backticks because the code holds three, so the code's own ``` cannot
  // close the block.
  EXPECT_EQ(MarkdownCodeBlock("select '```'", "sql"), "````sql\nselect '```'\n````\n");
}

namespace {

// Keeps the catalogue inputs and the rendered files in one object, since MarkdownSite is given the
// inputs by pointer.
struct Site {
  ProcDetails procs;
  Attributes groups, members;
  std::vector<MarkdownFile> files;
  // Returns a file's content by name. An unknown name records a failure and returns a static empty
  // string, so the caller's reference still binds to a living object.
  const std::string& File(const std::string& name) const {
    for (const auto& f : files)
      if (f.Name == name) return f.Content;
    static const std::string none;
    ADD_FAILURE() << "no file " << name;
    return none;
  }
};

void Build(Site& site) {
  // The pipe in this name must be escaped wherever the name sits in a table or a link, yet the
  // Syntax code block shows it raw.
  auto get = site.procs.Add("dbo.Get|Order", "");
  get->Description = "Reads <b>one</b> order\r\nwith lines";
  get->SetSourceFilename("orders.sql");
  get->SourceLine = 12;
  auto id = get->ParameterDetails->Add("id", "");
  id->Name = "id";
  id->DataType = "int";
  id->Required = true;
  // "mode_*x" tests escaping of the underscore and the asterisk in the parameter table. Its
  // default "'a|b'" tests a pipe inside a cell.
  auto mode = get->ParameterDetails->Add("mode_*x", "");
  mode->Name = "mode_*x";
  mode->DataType = "varchar(10)";
  mode->SetDefaultValue("'a|b'");
  mode->SetDescription("The mode");
  auto rs = get->ResultSets->Add("1", "");
  rs->Columns->Add("Total", "Sum");
  rs->DataSources->Add("dbo.Orders", "", "");
  // After LinkCalledProcedures, this entry also gives dbo.Helper's page a Calling procedures table
  // that points back to 1_0.md.
  get->Execs.Edit().Add("dbo.Helper", "");
  get->Executes = true;
  get->EditExtras().Example = "exec dbo.[Get|Order] 5";
  // The expected page holds a single See also link, so the empty entry before the first ";" yields
  // none.
  get->EditExtras().SeeAlso = ";dbo.Helper";
  auto helper = site.procs.Add("dbo.Helper", "");
  helper->ChangesData = true;
  site.groups.Add("Reports__Monthly", "Monthly reports");
  // The member record names the HTML page 2_0.html, while the Markdown links to it read 2_0.md.
  site.members.Add("Reports__Monthly", "\r\ndbo.Helper\t2_0.html");
  LinkCalledProcedures(site.procs);
  ValidateSeeAlso(site.procs);
  // The group key "Reports__Monthly" shows in the README under the heading "Monthly", with its
  // description taken from groups.
  site.files = MarkdownSite({"Sales", "Overview <i>text</i>", &site.procs, &site.groups, &site.members});
}

}  // namespace

TEST(MarkdownSite, ReadmeHasOverviewSummaryAndTableOfProcedures) {
  Site site;
  Build(site);
  // The README comes first, then one page per procedure in the order they were added:
  // dbo.Get|Order is 1_0.md and dbo.Helper is 2_0.md.
  ASSERT_EQ(site.files.size(), 3u);
  EXPECT_EQ(site.files[1].Name, "1_0.md");
  const std::string& readme = site.File("README.md");
  // rfind(…, 0) == 0 checks that the README starts with the title and the overview, with the
  // overview's HTML left as it is.
  EXPECT_EQ(readme.rfind("# Sales\n\nOverview <i>text</i>\n", 0), 0u) << readme;
  EXPECT_NE(readme.find("### Modifies data\n\n- [dbo.Helper](2_0.md)\n"), std::string::npos) << readme;
  EXPECT_NE(readme.find("### Monthly\n\nMonthly reports\n\n- [dbo.Helper](2_0.md)\n"), std::string::npos) << readme;
  // Only dbo.Get|Order has an Example, so it alone is listed under Examples.
  EXPECT_NE(readme.find("### Examples\n\n- [dbo.Get\\|Order](1_0.md)\n"), std::string::npos) << readme;
  // Sorted by name; the pipe in the name does not split the row.
  EXPECT_NE(readme.find("| [dbo.Get\\|Order](1_0.md) | Reads <b>one</b> order<br>with lines | 2 | orders.sql:12 |\n"
                        "| [dbo.Helper](2_0.md) |   | 0 |   |\n"),
            std::string::npos)
      << readme;
}

TEST(MarkdownSite, ProcedurePageHasTheSectionsOfItsHtmlPage) {
  Site site;
  Build(site);
  const std::string& page = site.File("1_0.md");
  // Each part is searched for on its own, so the order of the sections is not checked. In Syntax,
  // @mode_*x has a default and so sits in brackets. Applies to follows from the result set and
  // from Executes.
  for (const char* part : {
           "# dbo.Get\\|Order\n\n[All procedures](README.md)\n",
           "**Source:** orders.sql:12\n",
           "## Syntax\n\n```sql\nEXEC dbo.Get|Order @id [, @mode_*x]\n```\n",
           "| @id | int | Yes | No |   |\n",
           "| @mode\\_\\*x | varchar(10) | No | No | (Default: 'a\\|b') The mode |\n",
           "| Total | Sum |\n",
           "| dbo.Orders |\n",
           "## Called procedures\n\n| Name | Description |\n|---|---|\n| [dbo.Helper](2_0.md) |   |\n",
           "| Yes | No | No | No |\n",
           "## Example\n\n```sql\nexec dbo.[Get|Order] 5\n```\n",
           "## See also\n\n- [dbo.Helper](2_0.md)\n",
           "## Applies to\n\n- Returns data\n- Executes procedures\n",
       })
    EXPECT_NE(page.find(part), std::string::npos) << part << "\n---\n" << page;
  // dbo.Helper has no parameters and so gets no Parameters section. Its Applies to list holds both
  // the Modifies data category and the group heading Monthly.
  const std::string& helper = site.File("2_0.md");
  EXPECT_NE(helper.find("## Calling procedures\n\n| Name | Description |\n|---|---|\n| [dbo.Get\\|Order](1_0.md) |"),
            std::string::npos)
      << helper;
  EXPECT_NE(helper.find("- Modifies data\n- Monthly\n"), std::string::npos) << helper;
  EXPECT_EQ(helper.find("## Parameters"), std::string::npos);
}
