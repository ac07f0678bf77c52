/*
 * Tests ResultSets, the keyed collection of a procedure's output record sets, and ResultSetNumber,
 * the key type of that collection. The HTML tests compare whole strings built from kHead and Row.
 * Any change to the markup of the recordset section must therefore be matched in those helpers.
 * The other tests cover key trimming, replacement on a repeated key, lookups of missing keys,
 * storing a copy of an outside set, and passing the case rule down to the column lists.
 */
#include <gtest/gtest.h>

#include "model/ResultSets.h"

using namespace tessary;

namespace {

// This is the opening of the column table that follows each recordset header. It closes the
// paragraph opened after the header and opens the blockquote that each section's closing
// "</TABLE></blockquote>" ends.
const std::string kHead =
    "</p><blockquote> <TABLE border=\"0\" cellspacing='0' cellpadding=\"5\" cols=\"2\" width=\"90%\"> "
    "<TR VALIGN=\"top\"> <TD width=\"22%\" class='clsTableHeader'>Column</TD> <TD width=\"68%\" "
    "class='clsTableHeader'>Description</TD> </TR>";

// Builds one table row: the key inside a nobr cell and the value in the second cell. An empty
// value is written as "&nbsp;" in the expected strings, as for column "b".
std::string Row(const std::string& key, const std::string& value) {
  return "<TR VALIGN=\"top\"> <TD width=\"22%\" class='clsTableBorderKey'><nobr>" + key +
         "</nobr></TD> <TD width=\"68%\" class='clsTableBorder'>" + value + "</TD> </TR>";
}

std::string Html(const ResultSets& sets) { return sets.HTMLString(); }

}  // namespace

TEST(ResultSets, OneResultSetWithColumnsAndDataSource) {
  ResultSets sets;
  auto rs = sets.Add("1", "");
  rs->Columns->Add("a", "Alpha");
  rs->Columns->Add("b", "");
  // A data source with no description is expected to show its name "dbo.T" in both cells of its
  // row.
  rs->DataSources->Add("dbo.T", "", "");
  // A lone set keyed "1" gets the header "Output recordset " with no number. When two numbered
  // sets are present, as in the next test, each header shows its number.
  EXPECT_EQ(Html(sets), "<p class='clsSectionHeader'>Output recordset </p><p>" + kHead + Row("a", "Alpha") +
                            Row("b", "&nbsp;") +
                            "</TABLE> <BR><BR> <TABLE border=\"0\" cellspacing='0' cellpadding=\"5\" cols=\"2\" "
                            "width=\"90%\"> <TR VALIGN=\"top\"> <TD width=\"22%\" class='clsTableHeader'>Data "
                            "source</TD> <TD width=\"68%\" class='clsTableHeader'>Description</TD> </TR>" +
                            Row("dbo.T", "dbo.T") + "</TABLE></blockquote>");
}

TEST(ResultSets, NumberedHeadersDescriptionAndEscapedNames) {
  ResultSets sets;
  // The sets are added as 2 and then 1, but the expected output lists 1 first, so the sets come
  // out by number. The description's <b> stays as markup, while the column name "x<y" is escaped
  // to "x&lt;y".
  sets.Add("2", "")->Columns->Add("x<y", "");
  sets.Add("1", "<b>All</b> rows")->Columns->Add("a", "");
  EXPECT_EQ(Html(sets),
            "<p class='clsSectionHeader'>Output recordset 1 </p><p><blockquote class='clsObjectDescription'>"
            "<b>All</b> rows</blockquote>" +
                kHead + Row("a", "&nbsp;") + "</TABLE></blockquote>" +
                "<p class='clsSectionHeader'>Output recordset 2 </p><p>" + kHead + Row("x&lt;y", "&nbsp;") +
                "</TABLE></blockquote>");
}

TEST(ResultSets, NumbersWithoutARecordAreSkipped) {
  ResultSets sets;
  sets.Add("1", "")->Columns->Add("a", "");
  // Key "x" is not a number, so its set and column "b" are left out of the HTML entirely.
  sets.Add("x", "")->Columns->Add("b", "");
  EXPECT_EQ(Html(sets), "<p class='clsSectionHeader'>Output recordset 1 </p><p>" + kHead + Row("a", "&nbsp;") +
                            "</TABLE></blockquote>");
  // An empty collection renders as the empty string, with no header.
  EXPECT_EQ(Html(ResultSets()), "");
}

TEST(ResultSets, KeysAreTrimmedAndRepeatedKeysReplace) {
  ResultSets sets;
  // Both the key and the description are trimmed: "2 " is stored as "2" and " x " as "x".
  auto first = sets.Add("2 ", " x ");
  EXPECT_EQ(first->Key.str(), "2");
  EXPECT_EQ(first->Description, "x");
  EXPECT_EQ(sets.Item("2"), first);
  // Adding key "2" again replaces the first set. The count stays 1, the returned object differs
  // from the first one, and a lookup with " 2" is trimmed and finds the new description "y".
  auto second = sets.Add("2", "y");
  EXPECT_EQ(sets.Count(), 1);
  EXPECT_EQ(sets.Item(" 2")->Description, "y");
  EXPECT_NE(second, first);
  // Item on a missing key returns an object with an empty key, not null, and the unchanged count
  // shows nothing was added. Remove on a missing key must leave the collection as it was.
  auto missing = sets.Item("9");
  EXPECT_EQ(missing->Key.str(), "");
  EXPECT_EQ(sets.Count(), 1);
  EXPECT_FALSE(sets.Exists("9"));
  sets.Remove("9");
  sets.Remove("2");
  EXPECT_EQ(sets.Count(), 0);
}

TEST(ResultSets, AddResultSetSharesColumnsAndDataSources) {
  ResultSet input;
  input.Key = "1";
  input.Description = "d";
  input.InsertedTable = "#t";
  input.SilentMode = true;
  input.SetCaseSensitive(true);
  input.Columns->Add("a", "");
  ResultSets sets;
  // The column and data source lists added to input after this call show up in stored (counts 2
  // and 1), so the lists are shared. Key, description and case rule are carried over, while
  // InsertedTable and SilentMode come back at their defaults.
  auto stored = sets.AddResultSet(&input);
  input.Columns->Add("b", "");
  input.DataSources->Add("t", "", "");
  EXPECT_EQ(stored->Columns->Count(), 2);
  EXPECT_EQ(stored->DataSources->Count(), 1);
  EXPECT_EQ(stored->Key.str(), "1");
  EXPECT_EQ(stored->Description, "d");
  EXPECT_TRUE(stored->CaseSensitive());
  EXPECT_EQ(stored->InsertedTable, "");
  EXPECT_FALSE(stored->SilentMode);
  // A null pointer yields an object with an empty key and adds nothing to the collection.
  EXPECT_EQ(sets.AddResultSet(nullptr)->Key.str(), "");
  EXPECT_EQ(sets.Count(), 1);
}

TEST(ResultSets, AddPassesTheCaseRuleToColumns) {
  ResultSets sets;
  // The case rule is set on the collection before Add, so "A" and "a" are kept as two separate
  // columns.
  sets.SetCaseSensitive(true);
  auto rs = sets.Add("1", "");
  rs->Columns->Add("A", "");
  rs->Columns->Add("a", "");
  EXPECT_TRUE(rs->CaseSensitive());
  EXPECT_EQ(rs->Columns->Count(), 2);
}

// A key reads back as written whichever form holds it: the number for plain decimals, the text
// for anything else (a leading zero, a sign, blanks, too many digits, letters).
TEST(ResultSetNumber, ReadsAsTheKeyLastWritten) {
  struct Case {
    const char* name;
    std::vector<std::string> writes;
    std::string expected;
  };
  const Case cases[] = {
      {"never written", {}, ""},
      {"one digit", {"1"}, "1"},
      {"largest held as a number", {"999999999"}, "999999999"},
      {"ten digits", {"4294967296"}, "4294967296"},
      {"zero", {"0"}, "0"},
      {"leading zero", {"01"}, "01"},
      {"sign", {"+1"}, "+1"},
      {"blank inside", {"1 "}, "1 "},
      {"tag text", {"Orders"}, "Orders"},
      {"text then number", {"Orders", "12"}, "12"},
      {"number then text", {"12", "x"}, "x"},
      {"number then empty", {"12", ""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResultSetNumber key;
    // The writes are applied in order and the last one wins. For example, "12" followed by ""
    // reads back as "".
    for (const std::string& text : c.writes) key = text;
    EXPECT_EQ(key.str(), c.expected);
    // The copy must keep the expected text after the source is reassigned to "7", whichever form
    // held the source's key.
    ResultSetNumber copy = key;
    key = "7";
    EXPECT_EQ(copy.str(), c.expected);
  }
}

// The lookup of a stored set goes through the key whichever form holds it.
TEST(ResultSetNumber, SetsAreFoundByTheirKeyInEitherForm) {
  ResultSets sets;
  sets.Add("3", "numbered");
  sets.Add("Detail", "named");
  EXPECT_EQ(sets.Item("3")->Description, "numbered");
  // "detail" finds the set stored as "Detail", so a text key is matched without regard to case
  // here. str() still returns the key exactly as it was written.
  EXPECT_EQ(sets.Item("detail")->Description, "named");
  EXPECT_EQ(sets.Item("detail")->Key.str(), "Detail");
}
