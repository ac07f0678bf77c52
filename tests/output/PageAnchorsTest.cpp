/*
 * Tests AnchorSlug and AddPageAnchors. AnchorSlug builds an id from a name's text alone: it drops
 * brackets, quotes, @ and punctuation, lowercases letters and joins runs of blanks with "-".
 * AddPageAnchors turns each section-header paragraph into an h2 with an id, and gives each table
 * row that has a key cell an id made of its section's slug and the key's slug. One parameterised
 * suite covers the slugs, two tests check the ids on a page and that they stay unique, and one
 * checks that text with nothing to anchor comes back unchanged.
 */
#include "output/PageAnchors.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/TestSupport.h"

namespace tessary::test {
namespace {

// The name labels the case in test output through PrintTo, so a failure names the case and not its
// strings.
struct SlugCase {
  const char* name;
  std::string text, slug;
  friend void PrintTo(const SlugCase& c, std::ostream* os) { *os << c.name; }
};

class Slugs : public ::testing::TestWithParam<SlugCase> {};

// The slug depends only on the text, so the same name gives the same id on every page.
TEST_P(Slugs, MadeFromTheNameAloneAndValidAsAnId) { EXPECT_EQ(AnchorSlug(GetParam().text), GetParam().slug); }

// Worked example: "[Sales].[Order Details]" loses its brackets, the blank becomes "-" and the
// letters are lowercased, giving "sales.order-details"; the dot is kept. Non-ASCII bytes pass
// through unchanged, and "[!?]" leaves nothing, so the slug falls back to "x".
INSTANTIATE_TEST_SUITE_P(
    Cases, Slugs,
    ::testing::Values(SlugCase{"Title", "Output recordset 1", "output-recordset-1"},
                      SlugCase{"BracketsAndBlanks", "[Sales].[Order Details]", "sales.order-details"},
                      SlugCase{"Variable", "@CustomerID", "customerid"},
                      SlugCase{"Quotes", "Unit \"Price\" 'net'", "unit-price-net"},
                      SlugCase{"NonAsciiLetters",
                               "Gr\xC3\xB6\xC3\x9F"
                               "e",
                               "gr\xC3\xB6\xC3\x9F"
                               "e"},
                      SlugCase{"NoBreakSpace",
                               "a\xC2\xA0"
                               "b",
                               "a-b"},
                      SlugCase{"Punctuation", "  a & b < c  ", "a-b-c"}, SlugCase{"NothingLeft", "[!?]", "x"}),
    CaseName());

TEST(PageAnchors, HeadingsAndNamedRowsGetIds) {
  // A header paragraph, a table-header row with no key cell (it gets no id), a key row for "@Id"
  // and a key row whose key is a link.
  const std::string page =
      "<p class='clsSectionHeader'>Parameter</p><TABLE><TR VALIGN=\"top\"><TD class='clsTableHeader'>Variable</TD></TR>"
      "<TR VALIGN=\"top\"> <TD class='clsTableBorderKey'>@Id</TD> <TD>the key</TD></TR>"
      "<TR VALIGN=\"top\"> <TD width=\"22%\" class='clsTableBorderKey'><a class='clsLink' href=\"2_0.html\">dbo.B</a>"
      "</TD></TR></TABLE>";
  // Row id = section slug + "-" + key slug: "parameter" + "id" gives "parameter-id". For the link
  // row the link's text "dbo.B" is used, giving "parameter-dbo.b". The id goes after the row's
  // existing VALIGN attribute.
  EXPECT_EQ(AddPageAnchors(page),
            "<h2 class='clsSectionHeader' id=\"parameter\">Parameter</h2><TABLE><TR VALIGN=\"top\"><TD "
            "class='clsTableHeader'>Variable</TD></TR><TR VALIGN=\"top\" id=\"parameter-id\"> <TD "
            "class='clsTableBorderKey'>@Id</TD> <TD>the key</TD></TR><TR VALIGN=\"top\" id=\"parameter-dbo.b\"> <TD "
            "width=\"22%\" class='clsTableBorderKey'><a class='clsLink' href=\"2_0.html\">dbo.B</a></TD></TR></TABLE>");
}

TEST(PageAnchors, IdsStayUniqueWhateverTheNames) {
  // Ids the page has already, a row that keeps its own, names that differ only in case or
  // punctuation, and a name repeated many times.
  std::string page =
      "<main id=\"main\"></main><div id=\"columns\"></div><p class='clsSectionHeader'>Columns</p>"
      "<TR id=\"own\"><TD class='clsTableBorderKey'>Own</TD></TR>";
  // "Name", "name" and "[name]" all slug to "name", and "na me" and "na-me" both slug to "na-me",
  // so the collisions must be numbered.
  for (const char* name : {"Name", "name", "[name]", "na me", "na-me"})
    page += std::string("<TR><TD class='clsTableBorderKey'>") + name + "</TD></TR>";
  // 3000 identical keys check that the numbering carries on past small suffixes, up to "-3000".
  for (int i = 0; i < 3000; ++i) page += "<TR><TD class='clsTableBorderKey'>Same</TD></TR>";
  const std::string anchored = AddPageAnchors(page);
  std::set<std::string> seen;
  size_t count = 0;
  // Scans every ` id="` on the page and collects its value up to the closing quote; inserting a
  // value already seen fails the test.
  for (size_t at = anchored.find(" id=\""); at != std::string::npos; at = anchored.find(" id=\"", at + 1)) {
    const size_t end = anchored.find('"', at + 5);
    EXPECT_TRUE(seen.insert(anchored.substr(at + 5, end - at - 5)).second) << anchored.substr(at + 5, end - at - 5);
    ++count;
  }
  // 3 ids already on the page (main, columns, own), 1 header, 5 named rows and 3000 "Same" rows;
  // the row that has "own" gets no second id.
  EXPECT_EQ(count, 3u + 1u + 5u + 3000u);
  // The header's slug "columns" is already taken by the div, so it becomes "columns-2", and its
  // rows use that as their prefix: "columns-2-name", then "-2" and "-3" for the later collisions.
  for (const char* id : {"columns-2", "columns-2-name", "columns-2-name-2", "columns-2-name-3", "columns-2-na-me",
                         "columns-2-na-me-2", "columns-2-same", "columns-2-same-3000", "own"}) {
    EXPECT_TRUE(seen.count(id)) << id;
  }
}

// An empty page, a page with no header or key class, a header paragraph never closed and a cut-off
// tag all come back byte for byte.
TEST(PageAnchors, TextWithoutSectionsOrKeyRowsIsLeftAsItIs) {
  for (const std::string& page : {std::string(), std::string("<p>plain</p><TR><TD>no key</TD></TR>"),
                                  std::string("<p class='clsSectionHeader'>never closed"), std::string("<TR")}) {
    EXPECT_EQ(AddPageAnchors(page), page) << page;
  }
}

}  // namespace
}  // namespace tessary::test
