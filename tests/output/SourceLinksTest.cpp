/*
 * Tests that MarkCataloguedNames marks the names a catalogue lookup maps to a page, and that
 * InsertLinks turns those marks into anchors. PageOf plays the catalogue with a three-entry map.
 * Shown runs both steps on one source and rewrites each anchor as {page|text}, so each case is
 * written as readable text. The parameterised cases cover bracketed, quoted and bare names, names
 * inside comments and strings, aliases, variables and unclosed brackets. Two further tests check
 * input that carries hidden marks and input of several hundred thousand characters.
 */
#include "output/SourceLinks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "sqltext/HiddenMarks.h"
#include "foundation/VbText.h"
#include "support/TestSupport.h"

namespace tessary::test {
namespace {

// Pages of a small catalogue, looked up without regard to case as the catalogue does.
std::string PageOf(const std::string& name) {
  // Keys are lower case and written without brackets or quotes. The bracketed and quoted cases
  // still expect links, so names reach this lookup in that plain form.
  static const std::map<std::string, std::string> pages = {
      {"dbo.logaccess", "3_0.html"}, {"tsqlt.fail", "7_0.html"}, {"dbo.get order", "9_0.html"}};
  // LCase makes "dbo.LogAccess" into "dbo.logaccess", which is a key here. Bare "LogAccess"
  // becomes "logaccess", which is not a key, so that case gets no link.
  const auto found = pages.find(vb::LCase(name));
  // An empty page means the name is not catalogued, and the cases then expect the text to stay as
  // it is.
  return found == pages.end() ? "" : found->second;
}

// The source with each link shown as {page|text}.
std::string Shown(const std::string& source) {
  // InsertLinks needs the Targets produced with this same Text, because the two are filled
  // together by one marking pass.
  const SourceLinks links = MarkCataloguedNames(source, PageOf);
  std::string html = links.Text;
  InsertLinks(html, links.Targets);
  // The opening tag is rewritten first, so the later replacement of the quote and angle bracket
  // only meets what is left of each anchor. None of the case sources contain these sequences
  // themselves.
  html = vb::Replace(html, "<a class='clsLink' href=\"", "{");
  html = vb::Replace(html, "\">", "|");
  return vb::Replace(html, "</a>", "}");
}

struct LinkCase {
  const char* name;
  std::string source;
  std::string shown;
};

// Lets gtest label each parameter by its case name instead of printing its bytes.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class SourceLinkCases : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SourceLinkCases, LinksCataloguedNamesInCode) { EXPECT_EQ(Shown(GetParam().source), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(
    Sources, SourceLinkCases,
    ::testing::Values(
        LinkCase{"schema-qualified name", "EXEC dbo.LogAccess @Id;", "EXEC {3_0.html|dbo.LogAccess} @Id;"},
        LinkCase{"bracketed parts", "exec [tSQLt].[Fail] 'x'", "exec {7_0.html|[tSQLt].[Fail]} 'x'"},
        LinkCase{"a blank inside brackets", "EXEC [dbo].[Get Order] 1", "EXEC {9_0.html|[dbo].[Get Order]} 1"},
        LinkCase{"quoted parts", "EXECUTE \"dbo\".\"LogAccess\"", "EXECUTE {3_0.html|\"dbo\".\"LogAccess\"}"},
        LinkCase{"a return status in between", "EXEC @rc = dbo.LogAccess", "EXEC @rc = {3_0.html|dbo.LogAccess}"},
        LinkCase{"a bare name after EXEC is looked up as it is", "EXEC LogAccess", "EXEC LogAccess"},
        LinkCase{"anywhere in code, not only after EXEC", "SET @x = 1; IF 1=1 tSQLt.Fail",
                 "SET @x = 1; IF 1=1 {7_0.html|tSQLt.Fail}"},
        LinkCase{"not in a line comment", "-- EXEC dbo.LogAccess\r\nEXEC dbo.LogAccess",
                 "-- EXEC dbo.LogAccess\r\nEXEC {3_0.html|dbo.LogAccess}"},
        LinkCase{"not in a nested block comment", "/* a /* b */ dbo.LogAccess */ dbo.LogAccess",
                 "/* a /* b */ dbo.LogAccess */ {3_0.html|dbo.LogAccess}"},
        LinkCase{"not in a string", "EXEC('dbo.LogAccess'); SELECT 'it''s dbo.LogAccess'",
                 "EXEC('dbo.LogAccess'); SELECT 'it''s dbo.LogAccess'"},
        LinkCase{"not a column of a table alias", "SELECT o.LogAccess FROM dbo.Orders o",
                 "SELECT o.LogAccess FROM dbo.Orders o"},
        LinkCase{"not a variable", "SET @dbo.LogAccess = 1", "SET @dbo.LogAccess = 1"},
        LinkCase{"names outside the catalogue stay text", "EXEC dbo.Other", "EXEC dbo.Other"},
        LinkCase{"an unclosed bracket ends the search", "EXEC dbo.LogAccess; SELECT [open",
                 "EXEC {3_0.html|dbo.LogAccess}; SELECT [open"},
        LinkCase{"link marks in the source are dropped",
                 "a\x0E"
                 "b\x0F"
                 "c",
                 "abc"}),
    CaseName());

// The apostrophe inside the comment reaches MarkCataloguedNames as a hidden mark. The test shows
// the name after the comment is still found, and the \x0E and \x0F link marks wrap it in Text.
TEST(SourceLinks, WorksOnTheSourceWithItsHiddenMarks) {
  // In the analysed source, quotes inside comments and strings are hidden marks.
  const std::string source = "-- it" + std::string(1, kHiddenApostrophe) + "s\r\nEXEC dbo.LogAccess";
  const SourceLinks links = MarkCataloguedNames(source, PageOf);
  ASSERT_EQ(links.Targets.size(), 1u);
  // RestoreHiddenMarks puts the apostrophe back, so the comparison can be written with an ordinary
  // quote.
  EXPECT_EQ(RestoreHiddenMarks(links.Text),
            "-- it's\r\nEXEC \x0E"
            "dbo.LogAccess\x0F");
}

// The source is a chain of 200000 bracketed parts, then a name, then 100000 unclosed brackets.
TEST(SourceLinks, PathologicalInputStaysLinear) {
  std::string source;
  for (int i = 0; i < 200000; ++i) source += "[a].";
  source += "dbo.LogAccess";
  const SourceLinks links = MarkCataloguedNames(source + std::string(100000, '['), PageOf);
  // Text keeps exactly the input's length, so no link marks were added and nothing was dropped.
  EXPECT_EQ(links.Text.size(), source.size() + 100000);
}

}  // namespace
}  // namespace tessary::test
