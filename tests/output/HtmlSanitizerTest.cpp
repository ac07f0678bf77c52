/*
 * Tests the HTML clean-up and text helpers that authors' descriptions pass through: SanitizeHtml
 * keeps an allow-list of elements and attributes, drops scripts, styles, frames, forms, SVG and
 * MathML, normalises the markup and line breaks, and must be stable when applied again. HtmlToText
 * turns markup into the plain text a reader sees, and IsSafeUrl decides which link targets
 * survive. The sanitizer cases run as one parameterised suite, named per case; the rest are plain
 * tests over small input tables.
 */
#include "output/HtmlSanitizer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TestSupport.h"

namespace tessary::test {
namespace {

// One sanitizer case: a readable name for the test's label, the input fragment and the exact
// expected output.
struct SanitizeCase {
  const char* name;
  std::string input;
  std::string expected;
};

// Lets gtest print a case by its name instead of dumping its strings when a case fails.
void PrintTo(const SanitizeCase& c, std::ostream* os) { *os << c.name; }

class SanitizeHtmlCases : public ::testing::TestWithParam<SanitizeCase> {};

// Output is compared exactly, so tag names are lower-cased, attribute values double-quoted,
// implied elements such as tbody added and open elements closed, as the cases below show.
TEST_P(SanitizeHtmlCases, KeepsWhatTheAllowListAllows) {
  const SanitizeCase& c = GetParam();
  EXPECT_EQ(SanitizeHtml(c.input), c.expected);
}

// CaseName() is passed as the name generator, so each instance of the suite is labelled from its
// case.
INSTANTIATE_TEST_SUITE_P(
    Fragments, SanitizeHtmlCases,
    ::testing::Values(
        SanitizeCase{"plain text stays", "Returns one order.", "Returns one order."},
        SanitizeCase{"formatting stays", "<b>bold</b> <I>it</I> <code>x</code>",
                     "<b>bold</b> <i>it</i> <code>x</code>"},
        SanitizeCase{"lists stay", "<ul><li>a<li>b</ul>", "<ul><li>a</li><li>b</li></ul>"},
        SanitizeCase{"tables stay, with their presentation attributes",
                     "<table border=0><tr><td nowrap class='clsSource'>x</td></tr></table>",
                     "<table border=\"0\"><tbody><tr><td nowrap=\"\" class=\"clsSource\">x</td></tr></tbody></table>"},
        SanitizeCase{"colouring markup stays", "<font color='teal'>-- note</font>",
                     "<font color=\"teal\">-- note</font>"},
        SanitizeCase{"script goes with its content", "a<script>alert(1)</script>b", "ab"},
        SanitizeCase{"style goes with its content", "<style>body{display:none}</style>x", "x"},
        SanitizeCase{"event handlers go", "<img src=\"x.png\" onerror=\"alert(1)\">", "<img src=\"x.png\">"},
        SanitizeCase{"style attributes go", "<p style=\"background:url(javascript:x)\">p</p>", "<p>p</p>"},
        SanitizeCase{"javascript links lose their target", "<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>"},
        SanitizeCase{"a scheme hidden by entities and blanks is found",
                     "<a href=\" &#106;ava&#x09;script:alert(1)\">x</a>", "<a>x</a>"},
        SanitizeCase{"http, https, mailto and relative links stay",
                     "<a href=\"http://a/\">1</a><a href=\"HTTPS://b\">2</a><a href=\"mailto:c@d\">3</a>"
                     "<a href=\"2_0.html#x\">4</a>",
                     "<a href=\"http://a/\">1</a><a href=\"HTTPS://b\">2</a><a href=\"mailto:c@d\">3</a>"
                     "<a href=\"2_0.html#x\">4</a>"},
        SanitizeCase{"data images go", "<img src=\"data:image/svg+xml,<svg onload=alert(1)>\">", "<img>"},
        SanitizeCase{"frames and objects go", "<iframe src=\"x\">t</iframe><object data=\"x\">o</object>y", "y"},
        SanitizeCase{"forms go, their text stays", "<form action=\"x\"><label>Name</label><input value=\"v\"></form>",
                     "Name"},
        SanitizeCase{"SVG and MathML go whole", "<svg><script>alert(1)</script><text>t</text></svg><math>m</math>ok",
                     "ok"},
        SanitizeCase{"unknown elements leave their content", "<Orders>list</Orders>", "list"},
        SanitizeCase{"text inside a dropped raw-text element never becomes markup",
                     "<textarea><script>alert(1)</script></textarea>", ""},
        SanitizeCase{"comments go", "a<!-- <script>x</script> -->b", "ab"},
        SanitizeCase{"unclosed elements are closed", "<b>open <i>more", "<b>open <i>more</i></b>"},
        SanitizeCase{"a stray end tag cannot close the page's own elements", "</div></td></table>text", "text"},
        SanitizeCase{"text is escaped", "a &amp; b &lt;c&gt; \"q\"", "a &amp; b &lt;c&gt; \"q\""},
        SanitizeCase{"a bare ampersand is escaped", "a & b <b>c</b>", "a &amp; b <b>c</b>"},
        SanitizeCase{"no-break spaces stay entities", "a&nbsp; b<br>", "a&nbsp; b<br>"},
        SanitizeCase{"line breaks stay CR LF", "one\r\ntwo<br>\r\nthree", "one\r\ntwo<br>\r\nthree"},
        SanitizeCase{"plain text with line breaks", "one\r\ntwo\nthree\rfour", "one\r\ntwo\r\nthree\r\nfour"},
        SanitizeCase{"a line break after <pre> survives", "<pre>\r\n\r\nx</pre>", "<pre>\r\n\r\nx</pre>"},
        SanitizeCase{"attribute values are quoted and escaped", "<span title='a\"b<c'>x</span>",
                     "<span title=\"a&quot;b&lt;c\">x</span>"},
        SanitizeCase{"names stay on anchors only", "<a name=\"top\">t</a><img name=\"getElementById\" src=\"i.png\">",
                     "<a name=\"top\">t</a><img src=\"i.png\">"},
        SanitizeCase{"ids go, so no author element can stand for the page's own", "<div id=\"tsSidebar\">d</div>",
                     "<div>d</div>"}),
    CaseName());

// Sanitizing must be idempotent: each input is loose or misnested markup, and its cleaned form
// must come back unchanged when cleaned a second time.
TEST(SanitizeHtml, SanitisingTwiceChangesNothing) {
  const std::string inputs[] = {"<table><tr><td>a<td>b</table>",
                                "<p>one<p>two<div>three</div>",
                                "<a href=x><b>y</a>z</b>",
                                "a\r\nb & c < d",
                                "<pre>\nx</pre>",
                                "<ul><li>a<ul><li>b</ul></ul>",
                                "<b>x<table><tr><td>y</table></b>",
                                "<font color=red>r</font>&nbsp;&nbsp;s"};
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    const std::string once = SanitizeHtml(input);
    EXPECT_EQ(SanitizeHtml(once), once);
  }
}

// 100000 nested spans would overflow a recursive walk; the text must survive and the last open
// span must be closed at the end of the output.
TEST(SanitizeHtml, DeepNestingNeedsNoDeepStack) {
  std::string input;
  for (int i = 0; i < 100000; ++i) input += "<span>";
  input += "deep";
  const std::string out = SanitizeHtml(input);
  EXPECT_NE(out.find("deep"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 7), "</span>");
}

// Tags go, entities are decoded, cells and line breaks become single spaces, runs of blanks and
// line breaks collapse to one space with the ends trimmed, and script and style contents are
// dropped.
TEST(HtmlToText, WhatAReaderSees) {
  EXPECT_EQ(HtmlToText("Returns <b>one</b> order."), "Returns one order.");
  EXPECT_EQ(HtmlToText("a &amp; b&lt;c&gt;"), "a & b<c>");
  EXPECT_EQ(HtmlToText("<table><tr><td>cell</td><td>next</td></tr></table>line<br>two"), "cell next line two");
  EXPECT_EQ(HtmlToText("  spread\r\n  over   lines  "), "spread over lines");
  EXPECT_EQ(HtmlToText("x<script>var hidden;</script><style>p{}</style>y"), "xy");
}

// The second field allows mailto targets. Relative paths, fragments and http or https in any case
// are allowed; a colon after "?" is not read as a scheme. Tabs and control characters in a scheme
// do not get a javascript target past the check, and data, file and vbscript are refused.
TEST(IsSafeUrl, SchemesAndRelativeTargets) {
  struct UrlCase {
    const char* url;
    bool mailto;
    bool safe;
  };
  const UrlCase cases[] = {
      {"1_0.html", false, true},
      {"Returns%20data_at.html", false, true},
      {"../x/y.html?a=b:c", false, true},
      {"#top", false, true},
      {"http://example.com", false, true},
      {"HtTpS://example.com", false, true},
      {"mailto:a@b", true, true},
      {"mailto:a@b", false, false},
      {"javascript:alert(1)", false, false},
      {"JaVaScRiPt:x", true, false},
      {"java\tscript:x", true, false},
      {"\x01javascript:x", true, false},
      {"vbscript:msgbox", true, false},
      {"data:text/html,x", false, false},
      {"file:///etc/passwd", false, false},
  };
  for (const UrlCase& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(IsSafeUrl(c.url, c.mailto), c.safe);
  }
}

}  // namespace
}  // namespace tessary::test
