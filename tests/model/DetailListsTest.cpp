/*
 * Checks the keyed detail lists behind procedure pages (links, parameters and errors) and the
 * DetailName that keeps a shown name apart from its lookup key. Each test builds a list through
 * Add or the copying adders. It then probes lookup with other spellings of a name, the order and
 * count after a repeated add, the changed flag, and the exact HTML the list renders. AddParam is
 * the one shared helper and fills a parameter the way a declaration would.
 */
#include <gtest/gtest.h>

#include "model/ErrorDetails.h"
#include "model/LinkDetails.h"
#include "model/ParameterDetails.h"

using namespace tessary;

namespace {

// An empty default makes the parameter required, so the syntax line and the Required column follow
// from the default alone.
ParameterDetailPtr AddParam(ParameterDetails& params, const std::string& name, const std::string& type,
                            const std::string& defaultValue, bool output, const std::string& description = {}) {
  auto p = params.Add(name, description);
  // Assigning the shown name after Add leaves the key that Add stored in place.
  p->Name = name;
  p->DataType = type;
  p->SetDefaultValue(defaultValue);
  p->Required = defaultValue.empty();
  p->Output = output;
  return p;
}

}  // namespace

// Brackets are stripped from the stored name and lookup ignores case, but the bare name is found
// only with the owner fallback argument set to true.
TEST(LinkDetails, CleanedNameAndOwnerFallbackFindTheSameLink) {
  LinkDetails links;
  auto link = links.Add("[dbo].[GetOrders]", "", "");
  EXPECT_EQ(link->Name, "dbo.GetOrders");
  EXPECT_EQ(links.Item("dbo.GetOrders"), link);
  EXPECT_EQ(links.Item("DBO.GETORDERS"), link);
  EXPECT_FALSE(links.Exists("GetOrders"));
  EXPECT_EQ(links.Item("GetOrders", true), link);
  // An Add on a fresh list sets the changed flag.
  EXPECT_TRUE(links.ContentsChanged());

  LinkDetails plain;
  auto bare = plain.Add("GetOrders", "", "");
  // The fallback works both ways: a qualified probe finds a bare entry, but only for dbo, so a
  // sales-owned probe misses.
  EXPECT_EQ(plain.Item("[dbo].[GetOrders]", true), bare);
  EXPECT_FALSE(plain.Exists("sales.GetOrders", true));
}

// A short list finds a link by going through the links, a long one by the keys' hashes: in both,
// a link added under a name of any form is found by the other forms and not added twice.
TEST(LinkDetails, ALinkIsFoundByEveryFormOfItsNameInShortAndLongLists) {
  for (const int count : {3, 40}) {
    SCOPED_TRACE(std::to_string(count) + " links");
    LinkDetails links;
    // The index key is set to i so each found link can be told apart.
    for (int i = 0; i < count; ++i) links.Add("[dbo].[Get Order " + std::to_string(i) + "]", "", std::to_string(i));
    for (int i = 0; i < count; ++i) {
      const std::string n = std::to_string(i);
      SCOPED_TRACE("link " + n);
      ASSERT_TRUE(links.Exists("DBO.get order " + n));
      EXPECT_EQ(links.Item("dbo.Get Order " + n)->IndexKey, n);
      EXPECT_EQ(links.Item("[Get Order " + n + "]", true)->IndexKey, n);
      // Quotes and outer blanks are cleaned away, so this Add returns the existing link with its
      // first index key rather than the empty one given, and the count stays unchanged.
      EXPECT_EQ(links.Add("  'dbo.Get Order " + n + "' ", "again", "")->IndexKey, n);
    }
    EXPECT_EQ(links.Count(), count);
  }
}

// Re-adding "[A]" matches "a", so the count stays 2, "a" keeps its place, the index key stays
// "1_0" rather than "9_0", and only the description is replaced.
TEST(LinkDetails, RepeatedAddKeepsPositionAndTakesCleanedDescription) {
  LinkDetails links;
  links.Add("a", "first", "1_0");
  links.Add("b", "", "");
  auto again = links.Add("[A]", "it's [new]", "9_0");
  ASSERT_EQ(links.Count(), 2);
  EXPECT_EQ((*links.begin())->Name, "a");
  EXPECT_EQ(again->Description, "it's new");  // an apostrophe inside a word is text
  EXPECT_EQ(again->IndexKey, "1_0");
}

// Unlike the repeated Add above, a new link's description is neither trimmed nor stripped of
// quotes.
TEST(LinkDetails, DescriptionOfNewLinkIsKeptAsWritten) {
  LinkDetails links;
  EXPECT_EQ(links.Add("x", " <b>Bold</b> 'q' ", "")->Description, " <b>Bold</b> 'q' ");
}

TEST(LinkDetails, HRefLinksOnlyLinkableLinksWithAPage) {
  struct Case {
    std::string indexKey;
    bool linkable;
    std::string href;
  };
  // An anchor is written only when the index key is non-empty and linkable, and the name is
  // HTML-escaped in every case.
  const std::vector<Case> cases = {
      {"2_0", true, "<a class='clsLink' href=\"2_0.html\">dbo.P&lt;1&gt;</a>"},
      {"", true, "dbo.P&lt;1&gt;"},
      {"2_0", false, "dbo.P&lt;1&gt;"},
  };
  for (const auto& c : cases) {
    LinkDetail link;
    link.Name = "dbo.P<1>";
    link.IndexKey = c.indexKey;
    link.IndexKey.SetLinkable(c.linkable);
    EXPECT_EQ(link.HRef(), c.href) << "index key [" << c.indexKey << "], "
                                   << (c.linkable ? "linkable" : "not linkable");
  }
}

TEST(LinkDetails, CopyAddsLeaveIndexKeyAndChangedFlag) {
  LinkDetails source;
  auto s = source.Add("dbo.T", "d", "3_0");
  s->IndexKey.SetLinkable(false);
  LinkDetails target;
  // The copy is a separate record with the description but an empty index key that reads as not
  // linkable, and copying does not set the changed flag.
  target.AddLinkDetails(source);
  target.AddLinkDetails(target);  // adding itself is harmless
  ASSERT_EQ(target.Count(), 1);
  auto copy = target.Item("dbo.T");
  EXPECT_EQ(copy->Description, "d");
  EXPECT_FALSE(copy->IndexKey.Linkable());
  EXPECT_EQ(copy->IndexKey, "");
  EXPECT_FALSE(target.ContentsChanged());
  EXPECT_NE(copy, s);
  // RemoveAll does not set the changed flag either.
  target.RemoveAll();
  EXPECT_EQ(target.Count(), 0);
  EXPECT_FALSE(target.ContentsChanged());
  // A null source yields an unnamed record that is not stored.
  EXPECT_EQ(target.AddLinkDetail(nullptr)->Name, "");
  EXPECT_EQ(target.Count(), 0);
}

TEST(LinkDetails, HTMLTable) {
  LinkDetails links;
  // An empty list renders nothing, not even the section header.
  EXPECT_EQ(links.HTMLString("Called procedures", "Name"), "");
  links.Add("dbo.A", "Gets <i>all</i>", "4_0");
  links.Add("t&u", "", "");
  // Names are escaped (t&amp;u) while descriptions go out as raw HTML, and each description cell
  // ends with " &nbsp;".
  EXPECT_EQ(links.HTMLString("Called procedures", "Name"),
            "<p class='clsSectionHeader'>Called procedures</p><blockquote> <TABLE border=\"0\" cellspacing='0' "
            "cellpadding=\"5\" cols=\"2\" width=\"90%\"> <TR VALIGN=\"top\"><TD width=\"22%\" "
            "class='clsTableHeader'>Name</TD> <TD width=\"68%\" class='clsTableHeader'>Description </TD> </TR>"
            "<TR VALIGN=\"top\"> <TD width=\"22%\" class='clsTableBorderKey'><a class='clsLink' "
            "href=\"4_0.html\">dbo.A</a></TD> <TD width=\"68%\" class='clsTableBorder'>Gets <i>all</i> &nbsp;</TD> "
            "</TR><TR VALIGN=\"top\"> <TD width=\"22%\" class='clsTableBorderKey'>t&amp;u</TD> <TD width=\"68%\" "
            "class='clsTableBorder'> &nbsp;</TD> </TR></table></blockquote>");
}

TEST(ParameterDetails, MissingItemIsDetachedAndRepeatedNameMovesToEnd) {
  ParameterDetails params;
  params.Add("[a]", "");
  params.Add("b", "");
  // A missing name gives a detached record, so editing it adds nothing to the list.
  auto missing = params.Item("zz");
  missing->SetDescription("changed");
  EXPECT_FALSE(params.Exists("zz"));
  // "A " trims to match "[a]" without regard to case; the record takes the new key spelling and
  // description and moves to the end of the list.
  auto again = params.Add("A ", "it's");
  EXPECT_EQ(again->Name.Key(), "A");
  EXPECT_EQ(again->Description(), "it's");
  std::vector<std::string> keys;
  for (const auto& p : params) keys.push_back(p->Name.Key());
  EXPECT_EQ(keys, (std::vector<std::string>{"b", "A"}));
  // Removing an absent name is a no-op.
  params.Remove("missing");
  EXPECT_EQ(params.Count(), 2);
  EXPECT_TRUE(params.ContentsChanged());
}

TEST(ParameterDetails, AddParameterStoresACopy) {
  ParameterDetail p;
  p.Name = "id";
  // The key must be set too, because assigning a name to a fresh record leaves its key empty.
  p.Name.SetKey("id");
  p.DataType = "int";
  ParameterDetails params;
  auto stored = params.AddParameter(&p);
  // The list holds a copy, so this change does not reach it, and AddParameter leaves the changed
  // flag clear.
  p.DataType = "bigint";
  EXPECT_EQ(params.Item("ID")->DataType, "int");
  EXPECT_EQ(stored, params.Item("id"));
  EXPECT_FALSE(params.ContentsChanged());
}

TEST(ParameterDetails, TableWithRequiredAndOutput) {
  ParameterDetails params;
  AddParam(params, "a", "int", "", false);
  AddParam(params, "b", "varchar(20)", "'x<y'", false);
  AddParam(params, "c", "int", "", true, "The <b>count</b>");
  // The syntax argument is an output and is overwritten, not appended to.
  std::string syntax = "stale";
  const std::string html = params.HTMLLayoutWithRequiredAndOutput(syntax, "Parameter", "", "Variable");
  // Trace: a is required and gives "a"; b has a default and gives " <i>[,b]</i>"; c is required
  // again and gives ", c".
  EXPECT_EQ(syntax, "a <i>[,b]</i>, c");
  // The default is escaped and placed in the description cell, while c's description stays raw
  // HTML.
  EXPECT_EQ(html,
            "<p class='clsSectionHeader'>Parameter</p><blockquote> <TABLE border=\"0\" cellpadding=\"5\" "
            "cellspacing='0' width=\"90%\">  <colgroup> <col width='20%'> <col width='20%'> <col width='10%'>  "
            "<col width='10%'>  <col> </colgroup> <TR VALIGN=\"top\"> <TD class='clsTableHeader'>Variable</TD> "
            "<TD class='clsTableHeader'>Data type</TD> <TD align=\"center\" class='clsTableHeader'>Required</TD> "
            "<TD align=\"center\" class='clsTableHeader'>Output</TD> <TD class='clsTableHeader'>Description</TD> "
            "</TR> "
            "<TR VALIGN=\"top\"> <TD class='clsTableBorderKey'>a</TD>  <TD nowrap class='clsTableBorderDataType'>int"
            "</TD> <TD align=\"center\" class='clsTableBorder'> Yes </TD> <TD align=\"center\" "
            "class='clsTableBorder'> No </TD>  <TD class='clsTableBorder'> &nbsp;</TD> </TR>"
            "<TR VALIGN=\"top\"> <TD class='clsTableBorderKey'>b</TD>  <TD nowrap "
            "class='clsTableBorderDataType'>varchar(20)</TD> <TD align=\"center\" class='clsTableBorder'> No </TD> "
            "<TD align=\"center\" class='clsTableBorder'> No </TD>  <TD class='clsTableBorder'>  (Default: "
            "'x&lt;y') <br> </TD> </TR>"
            "<TR VALIGN=\"top\"> <TD class='clsTableBorderKey'>c</TD>  <TD nowrap "
            "class='clsTableBorderDataType'>int</TD> <TD align=\"center\" class='clsTableBorder'> Yes </TD> "
            "<TD align=\"center\" class='clsTableBorder'> Yes </TD>  <TD class='clsTableBorder'> The <b>count</b>"
            "</TD> </TR></table></blockquote>");
}

TEST(ParameterDetails, TableWithoutFlagsHasThreeColumnsAndIntro) {
  ParameterDetails params;
  AddParam(params, "a", "int", "", false);
  AddParam(params, "b", "int", "1", false);
  std::string syntax;
  // A non-empty intro adds a paragraph after the header, and the table keeps only three columns.
  const std::string html = params.HTMLLayoutWithoutRequiredAndOutput(syntax, "S", "Intro", "Col");
  EXPECT_EQ(syntax, "a, b");  // without the required column every parameter counts as required
  EXPECT_EQ(html,
            "<p class='clsSectionHeader'>S</p><p>Intro</p> <blockquote> <TABLE border=\"0\" cellpadding=\"5\" "
            "cellspacing='0' width=\"90%\">  <colgroup> <col width='20%'> <col width='20%'> <col> </colgroup> "
            "<TR VALIGN=\"top\"> <TD class='clsTableHeader'>Col</TD> <TD class='clsTableHeader'>Data type</TD> "
            "<TD class='clsTableHeader'>Description</TD> </TR> "
            "<TR VALIGN=\"top\"> <TD class='clsTableBorderKey'>a</TD>  <TD nowrap "
            "class='clsTableBorderDataType'>int</TD>  <TD class='clsTableBorder'> &nbsp;</TD> </TR>"
            "<TR VALIGN=\"top\"> <TD class='clsTableBorderKey'>b</TD>  <TD nowrap "
            "class='clsTableBorderDataType'>int</TD>  <TD class='clsTableBorder'>  (Default: 1) <br> </TD> </TR>"
            "</table></blockquote>");
}

TEST(ParameterDetails, SyntaxOfLeadingOptionalParameter) {
  ParameterDetails params;
  AddParam(params, "a", "int", "0", false);
  AddParam(params, "b", "int", "0", false);
  std::string syntax;
  params.HTMLString(syntax, true, false, "S", "", "C");
  // When the first parameter is optional, its bracket has no leading comma and the next one
  // follows after a blank.
  EXPECT_EQ(syntax, "<i>[a]</i> <i>[,b]</i>");
  ParameterDetails none;
  // An empty list renders "" and also clears the syntax.
  EXPECT_EQ(none.HTMLString(syntax, true, true, "S", "", "C"), "");
  EXPECT_EQ(syntax, "");
}

TEST(ErrorDetails, KeysDifferingOnlyInBracketsAndApostrophesCollapse) {
  ErrorDetails errors;
  errors.Add("'Order x missing'")->Severity = "16";
  errors.Add("other");
  // Quotes and brackets are stripped from the key, so this matches the first error; that record
  // moves after "other", as the count and order show.
  errors.Add("Order [x] missing")->Severity = "11";
  ASSERT_EQ(errors.Count(), 2);
  EXPECT_EQ((*std::next(errors.begin()))->Severity, "11");
  // Lookup ignores case, while CollectionKey keeps the cleaned spelling.
  EXPECT_EQ(errors.Item("order x missing")->CollectionKey, "Order x missing");
}

// The header text is fixed, message and identifier are escaped, and MessageNumber does not appear
// in the table.
TEST(ErrorDetails, HTMLTable) {
  ErrorDetails errors;
  EXPECT_EQ(errors.HTMLString(), "");
  auto e = errors.Add("a < b");
  e->Message = "a < b";
  e->Identifier = "a < b";
  e->MessageNumber = 50000;
  e->Severity = "16";
  // An empty state renders only &nbsp;.
  e->State = "";
  EXPECT_EQ(errors.HTMLString(),
            "<p class='clsSectionHeader'>Errors raised</p><blockquote> <TABLE border=\"0\" cellspacing='0' "
            "cellpadding=\"5\"  width=\"90%\"> <TR VALIGN=\"top\"><TD width=\"55%\" "
            "class='clsTableHeader'>Message</TD> <TD width=\"10%\" class='clsTableHeader'>ID</TD> <TD "
            "width=\"15%\" class='clsTableHeader'>Severity</TD> <TD width=\"10%\" "
            "class='clsTableHeader'>State</TD> </TR><TR VALIGN=\"top\"> <TD width=\"55%\" "
            "class='clsTableBorderKey'>a &lt; b&nbsp;</TD> <TD width=\"10%\" class='clsTableBorder'>a &lt; b</TD> "
            "<TD width=\"15%\" class='clsTableBorder'>16&nbsp;</TD> <TD width=\"10%\" "
            "class='clsTableBorder'>&nbsp;</TD> </TR></TABLE></blockquote>");
}

// The shown name and the key read as written, whether the key is held apart or is the name.
TEST(DetailName, ReadsAsTheNameAndKeyLastWritten) {
  struct Case {
    const char* name;
    std::vector<std::pair<char, std::string>> steps;  // 'k': SetKey, 'n': assign the shown name
    std::string shown, key;
  };
  const Case cases[] = {
      {"never written", {}, "", ""},
      {"key only (a record just stored)", {{'k', "dbo.T"}}, "", "dbo.T"},
      {"key then the same name", {{'k', "dbo.T"}, {'n', "dbo.T"}}, "dbo.T", "dbo.T"},
      {"key then the name as written", {{'k', "x"}, {'n', "[x]"}}, "[x]", "x"},
      {"a name on a fresh record leaves its key empty", {{'n', "a"}, {'n', "b"}}, "b", ""},
      {"a key set to the name, then renamed", {{'n', "a"}, {'k', "a"}, {'n', "b"}}, "b", "a"},
      {"renamed back to its key", {{'k', "a"}, {'n', "b"}, {'n', "a"}}, "a", "a"},
      {"an empty key beside a name", {{'n', "[]"}, {'k', ""}}, "[]", ""},
      {"key replaced while apart", {{'k', "a"}, {'n', "b"}, {'k', "c"}}, "b", "c"},
      {"a long name (not inline)", {{'k', std::string(40, 'k')}, {'n', std::string(40, 'k')}}, std::string(40, 'k'),
       std::string(40, 'k')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DetailName name;
    // Steps apply in order, because whether the key stays apart from the name depends on which was
    // written last.
    for (const auto& [what, text] : c.steps) {
      if (what == 'k') name.SetKey(text);
      else name = text;
    }
    EXPECT_EQ(name.str(), c.shown);
    EXPECT_EQ(name.Key(), c.key);
    EXPECT_EQ(name.empty(), c.shown.empty());
    // Concatenating with a string yields the shown text, not the key.
    EXPECT_EQ("@" + name, "@" + c.shown);
  }
}

// A stored copy of a parameter or link and the original are renamed and re-keyed on their own, and
// each list still finds its record by the key it was stored under.
TEST(DetailName, CopiesAreIndependentAndListsFindByTheirKey) {
  ParameterDetail original;
  original.Name.SetKey("Id");
  original.Name = "[Id]";
  ParameterDetails params;
  // The stored copy keeps both the shown "[Id]" and the key "Id", so renaming the original
  // afterwards leaves it alone.
  auto copy = params.AddParameter(&original);
  original.Name = "Other";
  original.Name.SetKey("other");
  EXPECT_EQ(copy->Name.str(), "[Id]");
  EXPECT_EQ(copy->Name.Key(), "Id");
  EXPECT_EQ(params.Item("id"), copy);
  // The list still finds the record by the key it was stored under, whatever its shown name
  // becomes.
  copy->Name = "Shown";
  EXPECT_EQ(params.Item("ID"), copy);
  EXPECT_EQ(original.Name.str(), "Other");

  LinkDetails links;
  auto link = links.Add("[dbo].[T]", "d", "3_0");
  LinkDetails others;
  // AddLinkDetail copies from the raw pointer, so renaming the source leaves the copy and both
  // lists' lookups as they were.
  auto copied = others.AddLinkDetail(link.get());
  link->Name = "renamed";
  EXPECT_EQ(copied->Name.str(), "dbo.T");
  EXPECT_EQ(others.Item("dbo.t"), copied);
  EXPECT_EQ(links.Item("DBO.T"), link);
  DetailName assigned;
  // Assignment copies the key as well, and later SetKey calls on the source do not reach it.
  assigned = copied->Name;
  copied->Name.SetKey("changed");
  EXPECT_EQ(assigned.Key(), "dbo.T");
}
