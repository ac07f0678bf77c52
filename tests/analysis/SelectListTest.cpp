// Select lists: which SELECTs are result sets, their columns and how each column is named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/ResultSetTestSupport.h"
#include "analysis/SelectList.h"

namespace tessary {
namespace {

using namespace test::resultsets;

// One parsed SELECT: the expected return of ParseResultSet, the column and source names it should
// record, and the table a SELECT INTO names, empty by default.
struct SelectCase {
  const char* name;
  const char* sql;
  bool notResultSet;
  Names columns;
  Names sources;
  const char* insertedTable = "";
  // Printing only the case name keeps gtest's failure output short and readable.
  friend void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }
};

class SelectListCases : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectListCases, ReadsColumnsAndSources) {
  const SelectCase& c = GetParam();
  LogCapture log;
  ResultSet rs;
  // The return is compared with notResultSet: it is true for variable assignments, SELECT INTO and
  // non-SELECT text, and false for the empty text.
  EXPECT_EQ(ParseResultSet(rs, c.sql, "dbo.P"), c.notResultSet);
  EXPECT_EQ(ColumnNames(rs), c.columns);
  EXPECT_EQ(SourceNames(rs), c.sources);
  EXPECT_EQ(rs.InsertedTable, c.insertedTable);
}

// The name rules these cases fix: an alias given by AS, by "name =" or by a bare following word
// wins; an expression or variable becomes "Unnamed column #N", N being its position, so COUNT(*)
// as third column gives #3; a repeat gets " #position"; a star turns into one "table.*" per FROM
// table, but a derived table keeps its alias.
const SelectCase kSelectCases[] = {
    {"PlainColumns", "SELECT a, b FROM t", false, {"a", "b"}, {"t"}},
    {"VariableAssignment", "SELECT @x = a FROM t", true, {}, {"t"}},
    {"SelectInto", "SELECT a INTO #t FROM u", true, {}, {"u"}, "#t"},
    {"AliasForms",
     "SELECT o.Id AS OrderId, Total = o.Amount, COUNT(*) FROM Orders o",
     false,
     {"OrderId", "Total", "Unnamed column #3"},
     {"Orders"}},
    {"AliasWithoutAs", "SELECT Name Alias FROM t", false, {"Alias"}, {"t"}},
    {"StarBecomesTables", "SELECT * FROM a x JOIN b y ON x.k = y.k", false, {"a.*", "b.*"}, {"a", "b"}},
    {"QualifiedStar", "SELECT x.* FROM a x", false, {"a.*"}, {"a"}},
    {"QualifiedStarOfDerivedTableStays", "SELECT x.* FROM (SELECT a FROM t9) x", false, {"x.*"}, {"t9"}},
    {"DuplicateColumn", "SELECT a, a FROM t", false, {"a", "a #2"}, {"t"}},
    {"CaseWithoutAlias", "SELECT CASE WHEN x = 1 THEN 'y' END FROM t", false, {"Unnamed column #1"}, {"t"}},
    {"CaseWithAlias", "SELECT CASE WHEN x = 1 THEN 'y' END AS k, b FROM t", false, {"k", "b"}, {"t"}},
    {"HeadWithTopPercentTies", "SELECT DISTINCT TOP 10 PERCENT WITH TIES a FROM t", false, {"a"}, {"t"}},
    {"QuotedAliases", "SELECT a AS [My Col], b AS \"Q\", 'L' = c FROM t", false, {"My Col", "Q", "L"}, {"t"}},
    {"DottedAndLiteralNames",
     "SELECT [dbo].[Orders].[Total], 'literal' FROM [dbo].[Orders]",
     false,
     {"Total", "literal"},
     {"dbo.Orders"}},
    {"VariableColumnIsUnnamed", "SELECT @v, a FROM t", false, {"Unnamed column #1", "a"}, {"t"}},
    {"AssignmentsOnly", "SELECT @x = 1, @y = 2", true, {}, {}},
    {"ColumnsWithoutFrom", "SELECT 1 AS one, 'two' AS two", false, {"one", "two"}, {}},
    {"TopWithParenthesesIsAColumn", "SELECT TOP (5) a FROM t", false, {"a"}, {"t"}},
    {"NotASelect", "UPDATE t SET a = 1", true, {}, {}},
    {"EmptyText", "", false, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(ResultSets, SelectListCases, ::testing::ValuesIn(kSelectCases), test::CaseName());

struct ColumnCase {
  const char* name;
  // Each name goes through AddColumn with an empty description and the skip flag off.
  Names added;     // names given to AddColumn in order
  Names expected;  // the Columns that result
  friend void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }
};

class AddColumnCases : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(AddColumnCases, NamesColumns) {
  LogCapture log;
  ResultSet rs;
  for (const auto& name : GetParam().added) AddColumn(rs, name, "", "dbo.P", false);
  EXPECT_EQ(ColumnNames(rs), GetParam().expected);
}

// Names are cut to their last dotted part and stripped of brackets, quotes and a final semicolon;
// a repeat is matched regardless of case and takes its position, so the fourth "OrderID" becomes
// "OrderID #4".
const ColumnCase kColumnCases[] = {
    {"LastPartOfDottedName", {"o.OrderID"}, {"OrderID"}},
    {"BracketedThreeParts", {"[dbo].[Orders].[Total]"}, {"Total"}},
    {"Literal", {"'literal'"}, {"literal"}},
    {"FunctionCallIsUnnamed", {"a", "b", "COUNT(*)"}, {"a", "b", "Unnamed column #3"}},
    {"QualifiedStar", {"t.*"}, {"t.*"}},
    {"BareStar", {"*"}, {"*"}},
    {"BracketedQualifiedStar", {"[t].*"}, {"t.*"}},
    {"DuplicateTakesPosition", {"OrderID", "a", "b", "OrderID"}, {"OrderID", "a", "b", "OrderID #4"}},
    {"DuplicateIgnoresCase", {"a", "A"}, {"a", "A #2"}},
    {"FinalSemicolonDropped", {"a;"}, {"a"}},
    {"VariableIsUnnamed", {"@v"}, {"Unnamed column #1"}},
};

INSTANTIATE_TEST_SUITE_P(ResultSets, AddColumnCases, ::testing::ValuesIn(kColumnCases), test::CaseName());

TEST(ResultSetColumns, SkippedColumnIsNotAdded) {
  ResultSet rs;
  // The last argument set to true leaves the record without the column.
  AddColumn(rs, "a", "", "dbo.P", true);
  EXPECT_EQ(rs.Columns->Count(), 0);
}

TEST(ResultSetColumns, CaseSensitiveRecordKeepsBothSpellings) {
  ResultSet rs;
  // Turning on case sensitivity keeps "A" from counting as a repeat of "a", so no " #2" is added.
  rs.SetCaseSensitive(true);
  AddColumn(rs, "a", "", "dbo.P", false);
  AddColumn(rs, "A", "", "dbo.P", false);
  EXPECT_EQ(ColumnNames(rs), (Names{"a", "A"}));
}

TEST(ResultSetColumns, StarKeepsItsDescriptionWhenReplaced) {
  ResultSet rs;
  AddColumn(rs, "*", "every column", "dbo.P", false);
  // The single star is replaced by one column per FROM table, a.* and b.*, each keeping the star's
  // description.
  AdjustFromAliasesOnResultSets(rs, "FROM a x JOIN b y ON x.k = y.k", "dbo.P", false);
  ASSERT_EQ(ColumnNames(rs), (Names{"a.*", "b.*"}));
  EXPECT_EQ(rs.Columns->Item("b.*")->Value, "every column");
}

TEST(ResultSetColumns, KeepStarsLeavesStarColumns) {
  ResultSet rs;
  AddColumn(rs, "*", "", "dbo.P", false);
  // With the last argument true the star stays unexpanded, yet the FROM table is still recorded as
  // a source.
  AdjustFromAliasesOnResultSets(rs, "FROM a x", "dbo.P", true);
  EXPECT_EQ(ColumnNames(rs), (Names{"*"}));
  EXPECT_EQ(SourceNames(rs), (Names{"a"}));
}

struct LogCase {
  const char* name;
  const char* sql;
  bool silent;
  // written says whether line must be in the log; for the silent cases only a fragment is given,
  // and it must be missing.
  const char* line;  // expected in the log, or absent when the record is silent
  bool written;
  friend void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }
};

class SelectListLogCases : public ::testing::TestWithParam<LogCase> {};

TEST_P(SelectListLogCases, WritesWarningsUnlessSilent) {
  const LogCase& c = GetParam();
  LogCapture log;
  ResultSet rs;
  rs.SilentMode = c.silent;
  ParseResultSet(rs, c.sql, "dbo.P");
  EXPECT_EQ(log.Holds(c.line), c.written) << log.Text();
}

// SilentMode hides the duplicate and non-deterministic warnings, but the line for a statement with
// no SELECT head is written either way.
const LogCase kLogCases[] = {
    {"DuplicateLine", "SELECT a, a FROM t", false, "Adding duplicate column [a] converted to [a #2] in object [dbo.P]",
     true},
    {"DuplicateLineSilent", "SELECT a, a FROM t", true, "Adding duplicate column", false},
    {"UnnamedLine", "SELECT COUNT(*) FROM t", false,
     "Adding column [COUNT(*)] converted to [Unnamed column #1] in object [dbo.P]", true},
    {"MisreadLine", "SELECT a, b FROM t", false, "Column [a] was possibly misread, but will be added in object [dbo.P]",
     true},
    {"CaseAssignmentLine", "SELECT a = CASE WHEN x THEN 1", false,
     "Checking result sets... Found variable assigned to case.  Variable added, but parsing will abort further "
     "testing due to CASE in object [dbo.P]",
     true},
    {"NoSelectHeadLineEvenWhenSilent", "UPDATE t SET a = 1", true,
     "Searching for detail elements of select statement for object [dbo.P] returned no matches.", true},
    {"NonDeterministicLine", "SELECT a b c", false,
     "Checking result sets... Non deterministic assignment status for expression [b] in object [dbo.P].  "
     "Expression will be added as a column.",
     true},
    {"NonDeterministicLineSilent", "SELECT a b c", true, "Non deterministic", false},
};

INSTANTIATE_TEST_SUITE_P(ResultSets, SelectListLogCases, ::testing::ValuesIn(kLogCases), test::CaseName());

TEST(ResultSetLog, ColumnTraceNeedsItsLevel) {
  {
    // Level 0 leaves the column trace out; only a capture started with LogColumns gets the "added"
    // line.
    LogCapture log(0);
    ResultSet rs;
    ParseResultSet(rs, "SELECT abc FROM t", "dbo.P");
    EXPECT_FALSE(log.Holds("Column [abc] added"));
  }
  LogCapture log(LogColumns);
  ResultSet rs;
  ParseResultSet(rs, "SELECT abc FROM t", "dbo.P");
  EXPECT_TRUE(log.Holds("Column [abc] added to result set for object [dbo.P]"));
}

TEST(ResultSetLog, LongFragmentsAreCut) {
  LogCapture log(LogAliases);
  ResultSet rs;
  // A 5000-character tail makes the grouped-join fragment far too long to be logged whole.
  const std::string tail(5000, 'x');
  ParseResultSet(rs, "SELECT a FROM (t1 JOIN t2 ON t1.a = t2.a) g WHERE " + tail, "dbo.P");
  const std::string text = log.Text();
  EXPECT_NE(text.find("Processing grouped join for expression [g WHERE xxx"), std::string::npos) << text;
  EXPECT_EQ(text.find(tail), std::string::npos);
  // The fragment is cut and ends in "..." right before the closing bracket and object name.
  EXPECT_NE(text.find("...] in object [dbo.P]."), std::string::npos);
}

}  // namespace
}  // namespace tessary
