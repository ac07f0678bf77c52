// Data sources: FROM clauses, joins, aliases, derived tables, unions and WHERE sub-queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/DataSources.h"
#include "analysis/ResultSetReader.h"
#include "analysis/ResultSetTestSupport.h"
#include "analysis/SelectList.h"

namespace tessary {
namespace {

using namespace test::resultsets;

// sources lists the data source names in the order they are read; primary and secondary list
// "alias=table" keys, with secondary holding what comes after a UNION.
struct FromCase {
  const char* name;
  const char* from;  // the FROM clause without the word FROM
  Names sources;
  Names primary;  // alias=table
  Names secondary;
  friend void PrintTo(const FromCase& c, std::ostream* os) { *os << c.name; }
};

class FromClauseCases : public ::testing::TestWithParam<FromCase> {};

// Every case parses its FROM clause for the object "dbo.P" into an empty result set and three
// empty attribute sets.
TEST_P(FromClauseCases, ReadsTablesAndAliases) {
  const FromCase& c = GetParam();
  LogCapture log;
  ResultSet rs;
  Attributes primary, secondary, rowsets;
  ParseTableDetails(rs, c.from, "dbo.P", primary, secondary, rowsets);
  EXPECT_EQ(SourceNames(rs), c.sources);
  EXPECT_EQ(Keys(primary), c.primary);
  EXPECT_EQ(Keys(secondary), c.secondary);
}

// A derived table or a parenthesised join group gives its tables as sources but adds no alias; a
// table with no alias is keyed by its own name; brackets are gone from names.
const FromCase kFromCases[] = {
    {"JoinWithAliases",
     "Orders o JOIN Customers c ON o.CustId = c.Id WHERE o.Total > 10",
     {"Orders", "Customers"},
     {"o=Orders", "c=Customers"},
     {}},
    {"AsAlias", "Orders AS o", {"Orders"}, {"o=Orders"}, {}},
    {"SingleTable", "t", {"t"}, {"t=t"}, {}},
    {"CommaListWithHint", "t1, t2 WITH (NOLOCK) WHERE x = 1", {"t1", "t2"}, {"t1=t1", "t2=t2"}, {}},
    {"DerivedTable", "(SELECT a FROM t9) x", {"t9"}, {}, {}},
    {"DerivedTableWithAs", "(SELECT a FROM t9) AS x, u", {"u", "t9"}, {"u=u"}, {}},
    {"WhereSubQuery", "t1 WHERE x IN (SELECT y FROM t2)", {"t1", "t2"}, {"t1=t1"}, {}},
    {"Union", "t1 WHERE x = 1 UNION SELECT a FROM t2", {"t1", "t2"}, {"t1=t1"}, {"t2=t2"}},
    {"UnionAfterAlias", "t1 a UNION ALL SELECT b FROM t2 b", {"t1", "t2"}, {"a=t1"}, {"b=t2"}},
    {"BracketedName", "[dbo].[Orders]", {"dbo.Orders"}, {"dbo.Orders=dbo.Orders"}, {}},
    {"OuterJoins",
     "t1 LEFT OUTER JOIN t2 ON t1.a = t2.a INNER JOIN t3 x ON t2.b = x.b",
     {"t1", "t2", "t3"},
     {"t1=t1", "t2=t2", "x=t3"},
     {}},
    {"CrossJoin", "t1 x CROSS JOIN t2 y", {"t1", "t2"}, {"x=t1", "y=t2"}, {}},
    {"JoinGroup", "(t1 JOIN t2 ON t1.a = t2.a)", {"t1", "t2"}, {}, {}},
    {"AliasBeforeOrderBy", "t x ORDER BY a", {"t"}, {"x=t"}, {}},
    {"TableBeforeGroupBy", "t GROUP BY a", {"t"}, {"t=t"}, {}},
    {"NestedWhereSubQueries",
     "t1 WHERE EXISTS (SELECT 1 FROM t2 WHERE t2.a IN (SELECT a FROM t3))",
     {"t1", "t2", "t3"},
     {"t1=t1"},
     {}},
    {"PositionedUpdate", "t WHERE CURRENT OF c", {"t"}, {"t=t"}, {}},
};

// CaseName names each instance after the case's name field.
INSTANTIATE_TEST_SUITE_P(ResultSets, FromClauseCases, ::testing::ValuesIn(kFromCases), test::CaseName());

struct PredicateCase {
  const char* name;
  const char* text;
  const char* predicate;
  friend void PrintTo(const PredicateCase& c, std::ostream* os) { *os << c.name; }
};

class PredicateCases : public ::testing::TestWithParam<PredicateCase> {};

TEST_P(PredicateCases, TakesTheCondition) {
  LogCapture log;
  // The condition runs up to the keyword that ends it and keeps the blank before that keyword;
  // with no such keyword the whole text comes back.
  EXPECT_EQ(ParsePredicate(GetParam().text, "dbo.P"), GetParam().predicate);
}

const PredicateCase kPredicateCases[] = {
    {"JoinCondition", "x.k = y.k JOIN t3 ON a = b", "x.k = y.k "},
    {"AndIsNull", "a = 1 AND b IS NULL ORDER BY c", "a = 1 AND b IS NULL "},
    {"Between", "a BETWEEN 1 AND 2 GROUP BY a", "a BETWEEN 1 AND 2 "},
    {"Collate", "x = y COLLATE Latin1_General_CI_AS AND z = 1 ORDER BY z",
     "x = y COLLATE Latin1_General_CI_AS AND z = 1 "},
    {"OldOuterJoin", "a *= b ORDER BY a", "a *= b "},
    {"StatementAfter", "a = 1 SELECT b FROM t", "a = 1 "},
    {"WholeText", "a = 1", "a = 1"},
    // IN and its group are read as one expression, so ORDER is taken as an operand.
    {"InSubQuery", "x IN (SELECT y FROM t2) ORDER BY x", "x IN (SELECT y FROM t2) ORDER "},
    {"NotExists", "NOT EXISTS (SELECT 1 FROM t) SET @a = 1", "NOT EXISTS (SELECT 1 FROM t) "},
};

INSTANTIATE_TEST_SUITE_P(ResultSets, PredicateCases, ::testing::ValuesIn(kPredicateCases), test::CaseName());

TEST(ResultSetPredicates, TerminatorIsLogged) {
  // At the LogPredicates level the line names the terminator in lower case and the expression just
  // before it.
  LogCapture log(LogPredicates);
  ParsePredicate("a = 1 AND b IS NULL ORDER BY c", "dbo.P");
  EXPECT_TRUE(log.Holds("Predicate terminator [order] found with expression [NULL] in object [dbo.P].")) << log.Text();
}

TEST(ResultSetPredicates, PositionedUpdateIsNotRead) {
  LogCapture log(LogPredicates);
  ResultSet rs;
  ProcessWhereClause(rs, "WHERE CURRENT OF c", "dbo.P");
  EXPECT_TRUE(log.Holds("Found positioned cursor update in [dbo.P].  Where clause not processed."));
  // The positioned update ends the work on the clause, so no data source is added.
  EXPECT_EQ(rs.DataSources->Count(), 0);
}

struct UnionCase {
  const char* text;
  int32_t position;
};

TEST(ResultSetUnions, LocatesTheFromOfTheNextSelect) {
  // The expected number is the zero-based offset of the F of FROM after the UNION, 21 in the first
  // text; 0 when there is no UNION or its SELECT has no FROM.
  const UnionCase cases[] = {
      {"x = 1 UNION SELECT a FROM t2", 21}, {"UNION ALL SELECT a FROM t", 19}, {"x = 1 ORDER BY a", 0},
      {"x = 1 SELECT a FROM t", 0},         {"x = 1 UNION SELECT a", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LocateUnionMarker(c.text, "dbo.P"), c.position) << c.text;
}

TEST(ResultSetLog, DataSourceTracesNeedTheirLevel) {
  LogCapture log(LogAliases);
  ResultSet rs;
  Attributes primary, secondary, rowsets;
  ParseTableDetails(rs, "Orders AS o", "dbo.P", primary, secondary, rowsets);
  // Both alias traces need the LogAliases level.
  EXPECT_TRUE(log.Holds("Column alias found as [o] for table [Orders] in [dbo.P]"));
  EXPECT_TRUE(log.Holds("Primary alias [Orders] added as data source in [dbo.P]."));
}

TEST(ResultSetLog, SingleTableWritesZeroLengthLine) {
  LogCapture log(LogAliases);
  ResultSet rs;
  Attributes primary, secondary, rowsets;
  // A table with no alias is logged as a zero-length alias match and then added under its own
  // name.
  ParseTableDetails(rs, "t", "dbo.P", primary, secondary, rowsets);
  EXPECT_TRUE(
      log.Holds("Zero length match for column alias for table expression [t] in [dbo.P].  Table "
                "expression will be added as alias."));
}

TEST(ResultSetSources, DynamicSqlPiecesAreNoSource) {
  LogCapture log;
  ResultSet rs;
  // The pieces between quotes of dynamic SQL must not turn into data sources with empty names.
  ParseResultSet(rs, "SELECT * FROM ' + QUOTENAME(@db) + N'.sys.objects WHERE x = 1", "dbo.P");
  for (const auto& name : SourceNames(rs)) EXPECT_FALSE(name.empty());
}

// ---- Deep nesting: bounded, without a crash or exponential work ----

std::string NestedInSubQueries(int depth) {
  // Depth 2 gives "SELECT a FROM t0 WHERE a IN (SELECT a FROM t1 WHERE a IN (SELECT a FROM t2))":
  // one table per level, closed all at once at the end.
  std::string sql = "SELECT a FROM t0";
  std::string close;
  for (int i = 1; i <= depth; ++i) {
    sql += " WHERE a IN (SELECT a FROM t" + std::to_string(i);
    close += ")";
  }
  return sql + close;
}

// True when each of the names t<first> to t<last> is among the sources.
bool HoldsAll(const Names& sources, int first, int last) {
  for (int i = first; i <= last; ++i)
    if (std::find(sources.begin(), sources.end(), "t" + std::to_string(i)) == sources.end()) return false;
  return true;
}

TEST(ResultSetNesting, NestedSubQueriesAreReadOnce) {
  // Every level is found by the scan of each WHERE clause around it; read naively this is 2^40.
  LogCapture log;
  ResultSet rs;
  EXPECT_FALSE(ParseResultSet(rs, NestedInSubQueries(40), "dbo.P"));
  // Forty levels stay under the bound of 100, so all 41 tables, t0 to t40, are read and no bound
  // line is logged.
  EXPECT_EQ(rs.DataSources->Count(), 41);
  EXPECT_TRUE(HoldsAll(SourceNames(rs), 0, 40));
  EXPECT_FALSE(log.Holds("nested deeper"));
}

TEST(ResultSetNesting, RememberedSubQueriesGiveThePlainResult) {
  const std::string texts[] = {
      NestedInSubQueries(12),
      "SELECT a FROM t0 WHERE a IN (SELECT b FROM (SELECT c FROM t1 WHERE c IN (SELECT d FROM t2)) x "
      "WHERE EXISTS (SELECT 1 FROM t3 WHERE e IN (SELECT f FROM t2 JOIN t4 ON t2.k = t4.k))) OR a IN (SELECT h FROM "
      "t5)",
  };
  LogCapture log;
  for (const std::string& text : texts) {
    ResultSet remembered, plain;
    // Both readers parse the same text; the slow one reads each sub-query again wherever it is
    // found, giving the plain result to compare with.
    ResultSetReader fast("dbo.P", text);
    ResultSetReader slow("dbo.P", text);
    slow.RememberSubQueries = false;
    fast.ParseResultSet(remembered, text);
    slow.ParseResultSet(plain, text);
    EXPECT_EQ(SourceNames(remembered), SourceNames(plain)) << text;
    // At least six sources, so the comparison cannot pass on two empty lists.
    EXPECT_GE(remembered.DataSources->Count(), 6);
  }
}

TEST(ResultSetNesting, DeepSubQueriesStopAtTheBound) {
  LogCapture log;
  ResultSet rs;
  // Past 100 levels the reading stops and logs the bound, but the outer 41 levels are still read.
  EXPECT_FALSE(ParseResultSet(rs, NestedInSubQueries(3000), "dbo.P"));
  EXPECT_TRUE(HoldsAll(SourceNames(rs), 0, 40));
  EXPECT_TRUE(log.Holds("Sub-queries or parentheses nested deeper than 100 levels in object [dbo.P]."));
}

TEST(ResultSetNesting, DeepDerivedTablesStopAtTheBound) {
  std::string sql = "SELECT a FROM t";
  // Built inside out: each pass wraps the whole text so far in a derived table, 5000 levels deep.
  for (int i = 0; i < 5000; ++i) sql = "SELECT a FROM (" + sql + ") x";
  LogCapture log;
  ResultSet rs;
  EXPECT_FALSE(ParseResultSet(rs, sql, "dbo.P"));
  EXPECT_TRUE(log.Holds("nested deeper than 100 levels"));
}

TEST(ResultSetNesting, DeepParenthesesStopAtTheBound) {
  // A hundred thousand parentheses around one table name must reach the bound rather than exhaust
  // the stack.
  const std::string sql = "SELECT (((a))) FROM " + std::string(100000, '(') + "t" + std::string(100000, ')');
  LogCapture log;
  ResultSet rs;
  EXPECT_FALSE(ParseResultSet(rs, sql, "dbo.P"));
  EXPECT_TRUE(log.Holds("nested deeper than 100 levels"));
}

TEST(ResultSetNesting, ShallowJoinGroupsAreRead) {
  LogCapture log;
  ResultSet rs;
  // Four groups stay well under the bound, so both joined tables are read.
  EXPECT_FALSE(ParseResultSet(rs, "SELECT a FROM ((((t1 JOIN t2 ON t1.a = t2.a))))", "dbo.P"));
  EXPECT_EQ(SourceNames(rs), (Names{"t1", "t2"}));
}

}  // namespace
}  // namespace tessary
