// The result-set search over the real procedures of the corpus: no crash, no hang, and the
// one-pass candidate search gives what a count from the start of the text gives.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/CorpusProcedures.h"
#include "analysis/ResultSetAnalysis.h"
#include "analysis/ResultSetReader.h"
#include "analysis/ResultSetTestSupport.h"
#include "analysis/SourceFile.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "support/Corpus.h"

namespace tessary {
namespace {

// The candidate search as written: every string SELECT counts the apostrophes from the start.
std::vector<size_t> PlainResultSetStatements(const std::string& text, bool usesCursors, bool usesExecuteSql) {
  // With cursors, the "for select" alternative matches at the "f" before the blank-then-select
  // alternative can, consuming that SELECT; its value begins with "f", so it is never kept.
  const char* pattern = usesCursors ? "\\(\\s*select\\s+|\\s+select\\s+|for\\s+select\\s+|\\s+(union\\s+(all\\s+)?|"
                                      "except\\s+|intersect\\s+)select\\s+|"
                                      "'\\s*select\\s+"
                                    : "\\(\\s*select\\s+|\\s+select\\s+|\\s+(union\\s+(all\\s+)?|except\\s+|"
                                      "intersect\\s+)select\\s+|'\\s*select\\s+";
  std::vector<size_t> starts;
  for (const auto& m : Regex(pattern).Execute(text)) {
    std::string v = vb::LCase(vb::Trim(m.Value));
    size_t start = static_cast<size_t>(m.FirstIndex);
    // For a match that begins with an apostrophe, through is FirstIndex plus the 1-based position
    // of that apostrophe, the length of text up to and including it. An even count means the
    // apostrophe closes a string, so the SELECT counts; with sp_executesql it counts either way.
    // Example: in "set @s = 'abc'SELECT" the count through the second apostrophe is 2.
    if (!v.empty() && v[0] == '\'') {
      const int32_t through = m.FirstIndex + vb::InStr(m.Value, "'");
      const std::string head = vb::Left(text, through);
      const auto count = std::count(head.begin(), head.end(), '\'');
      if (usesExecuteSql || count % 2 == 0) {
        // Dropping the first character removes the apostrophe; the start moves just past it.
        v = vb::Trim(vb::Mid(v, 2));  // the closing apostrophe, then blanks before SELECT
        start = static_cast<size_t>(through);
      }
    }
    // Only values beginning with "s" are kept: a SELECT after blanks or a qualifying apostrophe.
    // Candidates opened by "(", "for", UNION, EXCEPT or INTERSECT start with another character and
    // are dropped.
    if (!v.empty() && v[0] == 's') starts.push_back(start);
  }
  return starts;
}

// The search starts at the run of blanks, letters, "(" and "'" before each SELECT instead of at
// every position: the cases where a candidate begins well before its SELECT, or a SELECT is none.
TEST(ResultSetCandidates, TheSearchFromEachSelectFindsThePatternsMatches) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty text", ""},
      {"a select at the very start, with no blank before it", "select a from t select b from u"},
      {"a long run of blanks before the select", "set @a = 1" + std::string(5000, ' ') + "select 1 "},
      {"union all with blanks of every kind", "select 1 from t\r\n   UNION \t ALL\n\n  SELECT 2 from u"},
      {"except and intersect", "select a from t except select a from u intersect\nselect a from v"},
      {"an upper-case select in parentheses", "where x in (   SELECT id from t)"},
      {"words holding select, then a select", "set @selected = 1; set @xselect = 2 select @selected "},
      {"selects in strings, closed and open", "exec('select 1') ; select 'select' , ' select x' select "},
      {"a cursor's for select", "declare c cursor for select a from t open c"},
      {"no blank after the select", "x select(1) y select\n2"},
      {"bytes above ASCII before a select", "set @n = N'\xc3\xa9' \xa0select 1 "},
      {"letters glued to union", "select 1 xunion select 2 union(select 3)"},
      {"the text ends in select", "select 1 from t select"},
  };
  for (const auto& [name, text] : cases) {
    // The case name is printed before its checks so a failure can be traced to its case.
    std::cout << "case: " << name << "\n";
    // All four combinations of the two flags are compared.
    for (const bool cursors : {false, true})
      for (const bool executeSql : {false, true})
        EXPECT_EQ(FindResultSetStatements(text, cursors, executeSql),
                  PlainResultSetStatements(text, cursors, executeSql))
            << name << (cursors ? ", cursors" : "") << (executeSql ? ", sp_executesql" : "");
  }
}

class ResultSetCorpusTest : public ::testing::Test {
 protected:
  // The corpus is read once into a function-local static and shared by every test of the fixture.
  static const std::vector<test::resultsets::CorpusProcedure>& Procedures() {
    static const std::vector<test::resultsets::CorpusProcedure> all = [] {
      std::vector<test::resultsets::CorpusProcedure> procs;
      for (const auto& file : test::resultsets::CorpusScripts(test::CorpusFolder()))
        for (auto& p : test::resultsets::CorpusProcedures(file)) procs.push_back(std::move(p));
      return procs;
    }();
    return all;
  }
};

TEST_F(ResultSetCorpusTest, CandidateSearchMatchesThePlainCount) {
  TESSARY_REQUIRE_CORPUS();
  test::resultsets::LogCapture log;
  // More than 100 procedures must be read, so a corpus that yields almost nothing fails rather
  // than passing.
  ASSERT_GT(Procedures().size(), 100u);
  for (const auto& p : Procedures()) {
    // Cursor use comes from the procedure, and both sp_executesql settings are tried.
    for (const bool executeSql : {false, true}) {
      EXPECT_EQ(FindResultSetStatements(p.Body, p.UsesCursors, executeSql),
                PlainResultSetStatements(p.Body, p.UsesCursors, executeSql))
          << p.Name;
    }
  }
}

TEST_F(ResultSetCorpusTest, EveryProcedureIsReadWithoutFailure) {
  TESSARY_REQUIRE_CORPUS();
  test::resultsets::LogCapture log;
  int32_t resultSets = 0;
  for (const auto& p : Procedures()) {
    BatchState batch;
    batch.CurrentProcedure = p.Name;
    batch.UsesCursors = p.UsesCursors;
    batch.UsesExecuteSql = p.UsesExecuteSql;
    EXPECT_NO_THROW(CheckResultSets(batch, SilentHost(), p.Body)) << p.Name;
    int32_t key = 0;
    // Keys must run consecutively from "1" within each procedure.
    for (const auto& rs : *batch.CurrentResultSets) EXPECT_EQ(rs->Key.str(), std::to_string(++key)) << p.Name;
    resultSets += batch.CurrentResultSets->Count();
  }
  EXPECT_GT(resultSets, 0);
}

}  // namespace
}  // namespace tessary

namespace tessary {
namespace {

using namespace test::resultsets;

// Each candidate statement is parsed twice, with RememberSubQueries on and off; the return value,
// columns and sources must agree, and ASSERT stops at the first difference.
TEST_F(ResultSetCorpusTest, RememberedSubQueriesGiveThePlainResult) {
  TESSARY_REQUIRE_CORPUS();
  LogCapture log;
  int32_t statements = 0;
  for (const auto& p : Procedures()) {
    for (const size_t start : FindResultSetStatements(p.Body, p.UsesCursors, p.UsesExecuteSql)) {
      // The view points into p.Body, which lives in the static vector, so it stays valid for both
      // readers.
      const std::string_view text = std::string_view(p.Body).substr(start);
      ResultSet remembered, plain;
      ResultSetReader fast(p.Name, p.Body);
      ResultSetReader slow(p.Name, p.Body);
      slow.RememberSubQueries = false;
      ASSERT_EQ(fast.ParseResultSet(remembered, text), slow.ParseResultSet(plain, text)) << p.Name;
      ASSERT_EQ(ColumnNames(remembered), ColumnNames(plain)) << p.Name;
      ASSERT_EQ(SourceNames(remembered), SourceNames(plain)) << p.Name;
      ++statements;
    }
  }
  // More than 1000 statements must be compared, so the comparison covers real work.
  EXPECT_GT(statements, 1000);
}

}  // namespace
}  // namespace tessary

namespace tessary {
namespace {

// The searches started near their word (the INSERT of the INSERT ... SELECT hiding, the RETURN
// of the return values) find the pattern's matches in every body.
TEST_F(ResultSetCorpusTest, SearchesNearAWordFindThePatternsMatches) {
  TESSARY_REQUIRE_CORPUS();
  struct Case {
    const char* name;
    const char* pattern;
    const char* word;
    bool (*mayLead)(char);
  };
  // mayLead lists the characters that may stand before the word: for "insert" a blank or an
  // apostrophe, matching the pattern's "\s+" and "'" alternatives; for "return" only blanks.
  const std::vector<Case> cases = {
      {"insert", R"(\s+insert\s+|'insert\s+)", "insert", [](char c) { return IsPatternBlank(c) || c == '\''; }},
      {"return", "(\\s+return\\s*)\\(?[ \\t]*[0-9\\-@\\+]+", "return", IsPatternBlank},
  };
  for (const auto& c : cases) {
    std::cout << "case: " << c.name << "\n";
    int32_t found = 0;
    for (const auto& p : Procedures()) {
      // CR LF pairs become blanks before both searches, so they run on the same text.
      const std::string text = vb::Replace(p.Body, "\r\n", " ");
      std::vector<std::pair<int32_t, int32_t>> near, everywhere;
      Regex(c.pattern).ForEachMatchNearWord(text, c.word, c.mayLead, [&near](const RegexMatch& m) {
        near.emplace_back(m.FirstIndex, m.Length);
        return true;
      });
      for (const auto& m : Regex(c.pattern).Execute(text)) everywhere.emplace_back(m.FirstIndex, m.Length);
      // Positions and lengths of all matches must agree in order between the two searches.
      EXPECT_EQ(near, everywhere) << c.name << " in " << p.Name;
      found += static_cast<int32_t>(near.size());
    }
    // More than 100 matches must be found across the corpus, so the comparison is not empty.
    EXPECT_GT(found, 100) << c.name;
  }
}

}  // namespace
}  // namespace tessary
