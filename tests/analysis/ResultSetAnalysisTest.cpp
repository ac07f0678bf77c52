// The search of a procedure's text for the SELECTs that return rows, and their numbering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/ResultSetAnalysis.h"
#include "analysis/ResultSetTestSupport.h"
#include "analysis/SourceFile.h"

namespace tessary {
namespace {

using namespace test::resultsets;

// The column names and source names expected of one result set.
struct ExpectedSet {
  Names columns;
  Names sources;
};

struct ProcedureCase {
  const char* name;
  const char* body;
  bool usesCursors;
  bool usesExecuteSql;
  std::vector<ExpectedSet> sets;  // keyed "1", "2", ... in this order
  // Only the case name is printed, so failures and parameter names identify the case.
  friend void PrintTo(const ProcedureCase& c, std::ostream* os) { *os << c.name; }
};

class ProcedureCases : public ::testing::TestWithParam<ProcedureCase> {};

// Each body begins after the create, with the name and AS. CheckResultSets adds the sets it finds
// to batch.CurrentResultSets.
TEST_P(ProcedureCases, FindsTheResultSets) {
  const ProcedureCase& c = GetParam();
  LogCapture log;
  BatchState batch;
  batch.CurrentProcedure = "dbo.P";
  // The flags decide borderline SELECTs. With cursors, a SELECT after "CURSOR FOR" yields no set.
  // With sp_executesql, a SELECT inside a string yields one. The paired cases differ only in these
  // flags.
  batch.UsesCursors = c.usesCursors;
  batch.UsesExecuteSql = c.usesExecuteSql;
  CheckResultSets(batch, SilentHost(), c.body);
  ASSERT_EQ(batch.CurrentResultSets->Count(), static_cast<int32_t>(c.sets.size()));
  size_t i = 0;
  for (const auto& rs : *batch.CurrentResultSets) {
    // Keys run "1", "2", ... in the order the sets were found.
    EXPECT_EQ(rs->Key.str(), std::to_string(i + 1));
    EXPECT_EQ(ColumnNames(*rs), c.sets[i].columns) << "result set " << rs->Key.str();
    EXPECT_EQ(SourceNames(*rs), c.sets[i].sources) << "result set " << rs->Key.str();
    ++i;
  }
}

// In RejectedSelectTakesNoNumber, the variable assignment and SELECT INTO take no key, so the two
// kept sets are numbered "1" and "2" with no gap.
const ProcedureCase kProcedureCases[] = {
    {"ThreeInOrder",
     "dbo.P AS SELECT a FROM t1 SELECT b FROM t2 SELECT c FROM t3",
     false,
     false,
     {{{"a"}, {"t1"}}, {{"b"}, {"t2"}}, {{"c"}, {"t3"}}}},
    {"SubQueryInParentheses", "dbo.P AS IF EXISTS (SELECT 1 FROM t) SELECT a FROM u", false, false, {{{"a"}, {"u"}}}},
    {"UnionIsOneResultSet", "dbo.P AS SELECT a FROM t UNION SELECT b FROM u", false, false, {{{"a"}, {"t", "u"}}}},
    {"CursorSelect", "dbo.P AS DECLARE c CURSOR FOR SELECT a FROM t OPEN c", true, false, {}},
    {"ForSelectWithoutCursor", "dbo.P AS DECLARE c CURSOR FOR SELECT a FROM t OPEN c", false, false, {{{"a"}, {"t"}}}},
    {"SelectInString", "dbo.P AS SET @s = 'SELECT a FROM t' EXEC (@s)", false, false, {}},
    {"SelectInStringWithExecuteSql",
     "dbo.P AS SET @s = N'SELECT a FROM t WHERE b = 1' EXEC sp_executesql @s",
     false,
     true,
     {{{"a"}, {"t"}}}},
    {"SelectAfterClosingApostrophe", "dbo.P AS SET @s = 'abc'SELECT a FROM t", false, false, {{{"a"}, {"t"}}}},
    {"RejectedSelectTakesNoNumber",
     "dbo.P AS SELECT @x = 1 SELECT a FROM t SELECT b INTO #t FROM u SELECT c FROM #t",
     false,
     false,
     {{{"a"}, {"t"}}, {{"c"}, {"#t"}}}},
};

INSTANTIATE_TEST_SUITE_P(ResultSets, ProcedureCases, ::testing::ValuesIn(kProcedureCases), test::CaseName());

TEST(ResultSetSearch, NumbersFollowTheSetsAlreadyHeld) {
  // Two procedures in one batch share the batch's collection.
  LogCapture log;
  BatchState batch;
  // A set already keyed "1" makes the new one "2".
  batch.CurrentResultSets->Add("1", "");
  CheckResultSets(batch, SilentHost(), "dbo.Q AS SELECT a FROM t");
  ASSERT_EQ(batch.CurrentResultSets->Count(), 2);
  EXPECT_TRUE(batch.CurrentResultSets->Exists("2"));
}

TEST(ResultSetSearch, MalformedStatementsDoNotFail) {
  LogCapture log;
  BatchState batch;
  batch.CurrentProcedure = "dbo.P";
  // The inputs are truncated or malformed: SELECT at the very end, an unclosed string, and a
  // thousand unclosed parentheses; none may throw.
  EXPECT_NO_THROW(CheckResultSets(batch, SilentHost(), "dbo.P AS SELECT"));
  EXPECT_NO_THROW(CheckResultSets(batch, SilentHost(), "SELECT 'abc"));
  EXPECT_NO_THROW(
      CheckResultSets(batch, SilentHost(), std::string("SELECT a FROM t WHERE x IN (SELECT") + std::string(1000, '(')));
}

TEST(ResultSetSearch, StatementStartsAfterTheOpeningApostrophe) {
  const std::string text = "x AS SET @s = 'abc'SELECT a FROM t";
  // Two apostrophes stand before the match, so the string is closed and the candidate's start is
  // moved past the apostrophe onto SELECT itself.
  const auto starts = FindResultSetStatements(text, false, false);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(text.substr(starts[0], 6), "SELECT");
}

}  // namespace
}  // namespace tessary

namespace tessary {
namespace {

using namespace test::resultsets;

TEST(ResultSetSearch, ProcedureFileThroughTheWholeInputStage) {
  // Comments, INSERT ... SELECT, variable assignment, aliases of every form, a WHERE sub-query
  // and a UNION, as a script file hands them over.
  LogCapture log;
  test::AnalysisRun run;
  // The whole input stage runs on a fixture file; a column with no name is reported by position,
  // as "Unnamed column #4".
  ProcessFile(run.Analysis, {std::string(TESSARY_FIXTURES_DIR) + "/resultsets/GetOrders.sql", "GetOrders.sql"});
  ASSERT_TRUE(run.Procs.Exists("dbo.GetOrders"));
  // Exists is asserted first so that Item is dereferenced only when the procedure was recorded.
  const ResultSets& sets = *run.Procs.Item("dbo.GetOrders")->ResultSets;
  ASSERT_EQ(sets.Count(), 2);
  const auto first = sets.Item("1");
  EXPECT_EQ(ColumnNames(*first), (Names{"Id", "Placed", "CustomerName", "Unnamed column #4"}));
  EXPECT_EQ(SourceNames(*first), (Names{"dbo.Orders", "dbo.Customers", "#Lines"}));
  const auto second = sets.Item("2");
  EXPECT_EQ(ColumnNames(*second), (Names{"dbo.Customers.*"}));
  EXPECT_EQ(SourceNames(*second), (Names{"dbo.Customers", "dbo.FormerCustomers"}));
}

}  // namespace
}  // namespace tessary
