/*
 * Builds tiny sites in a temporary folder and checks that BrokenLinks reports exactly the expected
 * lines and that ForeignScripts reports only the scripts outside the allowed list. One page
 * carries one link of each kind, so each expected line stands for one failing case, and every link
 * left out of the list must pass.
 */
#include "site/SiteChecks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace tessary::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

TEST(LinkChecker, FindsEveryKindOfBrokenLink) {
  TempDir site;
  // The links that must pass: b.html, the escaped and the unescaped name with a blank (both reach
  // "Returns data_at.html"), b.html#part (an h2 id), #top (an a name on the same page), the https
  // link (not followed) and the object's g.svg.
  WriteFile(site / "a.html",
            "<html><body><a href=\"b.html\">ok</a><a href=\"missing.html\">file</a>"
            "<a href=\"Returns%20data_at.html\">encoded</a><a href=\"Returns data_at.html\">blank</a>"
            "<a href=\"b.html#part\">part</a><a href=\"b.html#nowhere\">no part</a><a href=\"#top\">own part</a>"
            "<a href=\"javascript:alert(1)\">script</a><a href=\"https://example.com/x\">outside</a>"
            "<a href=\"bad%zz.html\">escape</a><img src=\"pic.png\"><object data=\"g.svg\"></object>"
            "<a name=\"top\"></a></body></html>");
  WriteFile(site / "b.html", "<html><body><h2 id=\"part\">Part</h2></body></html>");
  WriteFile(site / "Returns data_at.html", "<html></html>");
  // The SVG's links are xlink:href attributes; only gone.html is missing.
  WriteFile(site / "g.svg",
            "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\"><a xlink:href=\"b.html\"><text>ok</text></a>"
            "<a xlink:href=\"gone.html\" target=\"_top\"><text>gone</text></a></svg>");
  // The data file names a.html through the pages object, b.html and the missing nograph.svg
  // through an item, and the escaped summary page through the tree.
  WriteFile(site / "site-data.js",
            "window.TessarySite = {\"pages\":{\"home\":\"a.html\"},\"items\":[{\"page\":\"b.html\","
            "\"graph\":\"nograph.svg\"}],\"tree\":[{\"page\":\"Returns%20data_at.html\"}]};\n");
  EXPECT_THAT(
      BrokenLinks(site.Path()),
      UnorderedElementsAre("a.html: missing.html (no such file)", "a.html: b.html#nowhere (no such part of the page)",
                           "a.html: javascript:alert(1) (a link with a script or unknown scheme)",
                           "a.html: bad%zz.html (a broken percent escape)", "a.html: pic.png (no such file)",
                           "g.svg: gone.html (no such file)", "site-data.js: nograph.svg (no such file)"));
}

// Two pages that link to each other plus an existing script file give an empty report.
TEST(LinkChecker, AWholeSiteOfWorkingLinksPasses) {
  TempDir site;
  WriteFile(site / "default.html", "<a href=\"1_0.html\">p</a><script src=\"doc.js\"></script>");
  WriteFile(site / "1_0.html", "<a href=\"default.html\">home</a>");
  WriteFile(site / "doc.js", "");
  EXPECT_THAT(BrokenLinks(site.Path()), ElementsAre());
}

// An inline script and evil.js are reported; evil.js sits inside a p element and is still found,
// because every element is visited.
TEST(ForeignScripts, OnlyTheSitesOwnScriptFilesMayRun) {
  TempDir site;
  WriteFile(site / "a.html",
            "<head><script src=\"doc.js\"></script><script src=\"site.js\"></script></head>"
            "<body><script>alert(1)</script><p><script src=\"evil.js\"></script></p></body>");
  EXPECT_THAT(ForeignScripts(site.Path(), {"doc.js", "site.js"}),
              UnorderedElementsAre("a.html: <script>", "a.html: <script src=evil.js>"));
}

}  // namespace
}  // namespace tessary::test
