/*
 * Tests the cleaning of author-written HTML across a procedure catalogue. The first test puts the
 * same hostile text in every field a page shows as HTML, then expects script elements and event
 * attributes removed and plain markup kept. The second checks that a parameter list shared by two
 * procedures keeps an entity intact. The third checks that hidden quote marks are restored before
 * the markup is parsed.
 */
#include "output/AuthorText.h"

#include <gtest/gtest.h>

#include "sqltext/HiddenMarks.h"
#include "model/ProcDetails.h"

namespace tessary::test {
namespace {

const std::string kHostile = "ok<script>alert(1)</script><b onclick=\"x()\">b</b>";
// kSafe is what kHostile must become: the script element and its content are dropped, the onclick
// attribute is removed, and the <b> element is kept.
const std::string kSafe = "ok<b>b</b>";

TEST(AuthorText, EveryTextAPageShowsAsHtmlIsSanitised) {
  ProcDetails procs;
  auto proc = procs.Add("dbo.P", kHostile);
  proc->EditExtras().PageHeader = kHostile;
  proc->ParameterDetails->Add("a", "")->SetDescription(kHostile);
  proc->ReturnValues.Edit().Add("0", kHostile);
  proc->Execs.Edit().Add("dbo.Q", kHostile);
  auto rs = proc->ResultSets->Add("1", "");
  rs->Description = kHostile;
  rs->Columns->Add("c", kHostile);
  SanitizeAuthorText(procs);
  EXPECT_EQ(proc->Description, kSafe);
  EXPECT_EQ(proc->Extras().PageHeader, kSafe);
  EXPECT_EQ(proc->ParameterDetails->Item("a")->Description(), kSafe);
  EXPECT_EQ(proc->ReturnValues->Item("0")->Value, kSafe);
  EXPECT_EQ(proc->Execs->Item("dbo.Q")->Value, kSafe);
  EXPECT_EQ(rs->Description, kSafe);
  EXPECT_EQ(rs->Columns->Item("c")->Value, kSafe);
}

TEST(AuthorText, SharedListsAndEmptyTextsStayAsTheyShouldBe) {
  ProcDetails procs;
  auto first = procs.Add("dbo.A", "");
  auto second = procs.Add("dbo.B", "");
  // The shared list can be reached through both procedures. Even so, "a &amp; b" must come out
  // exactly as written.
  second->ParameterDetails = first->ParameterDetails;  // one batch, two procedures
  first->ParameterDetails->Add("p", "")->SetDescription("a &amp; b");
  SanitizeAuthorText(procs);
  EXPECT_EQ(first->ParameterDetails->Item("p")->Description(), "a &amp; b");
  EXPECT_EQ(first->Description, "");
}

TEST(AuthorText, HiddenMarksAreRestoredBeforeTheMarkupIsRead) {
  // In a comment the analysis hides double quotes; the attribute must still be read as quoted.
  const std::string quote(1, kHiddenDoubleQuote);
  EXPECT_EQ(SafeAuthorHtml("<a href=" + quote + "http://x/?a b" + quote + ">x</a>"), "<a href=\"http://x/?a b\">x</a>");
}

}  // namespace
}  // namespace tessary::test
