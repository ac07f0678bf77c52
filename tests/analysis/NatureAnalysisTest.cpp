/*
 * Tests the analysis of procedure bodies for their nature: sp_executesql detection, blanking of
 * string literals, ##OV and ##NOV override tags, the flags and called names CheckNature records,
 * the data-change statement search, return values and override nature tags. The second half runs
 * over a corpus of .sql files when one is present: files are split at GO lines, each CREATE or
 * ALTER PROC body is cut out and line breaks and tabs become blanks, as the recognition hands
 * bodies over. Corpus tests compare the analyses with plain per-match searches, check that called
 * names are real names, and check that whole files run without analysis failures.
 */
#include "analysis/NatureAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/ParameterAnalysis.h"
#include "analysis/RaisedErrors.h"
#include "analysis/SourceFile.h"
#include "foundation/VbText.h"
#include "sqltext/SqlQuotesAndComments.h"
#include "sqltext/SqlWords.h"
#include "support/Corpus.h"
#include "support/TestSupport.h"

namespace tessary {
namespace {

// Keys in list order, so tests check both the order and that a repeated call is kept once.
std::vector<std::string> Keys(const Attributes& list) {
  std::vector<std::string> keys;
  for (const auto& item : list) keys.push_back(item->Key);
  return keys;
}

TEST(NatureAnalysis, HasExecuteSQL) {
  // Any case and any blank before and after; the name must be followed by something and must not
  // carry a schema.
  EXPECT_TRUE(HasExecuteSQL(" EXEC sp_executesql @sql"));
  EXPECT_TRUE(HasExecuteSQL("x\nSP_EXECUTESQL\t@s"));
  EXPECT_FALSE(HasExecuteSQL(" EXEC sp_executesql"));  // nothing follows
  EXPECT_FALSE(HasExecuteSQL(" EXEC dbo.sp_executesql @s"));
}

TEST(NatureAnalysis, BlankStringLiterals) {
  // Each closed literal becomes '' with its quotes kept, so "'it''s'" is blanked as two literals,
  // giving "''''"; an unclosed literal is left as it is.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SELECT 'abc' FROM t", "SELECT '' FROM t"},
      {"'it''s'", "''''"},
      {"a 'x' b 'y' c", "a '' b '' c"},
      {"x = 'unclosed; DELETE t", "x = 'unclosed; DELETE t"},
      {"'a' 'b", "'' 'b"},
      {"", ""},
      {"no quotes", "no quotes"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(BlankStringLiterals(text), expected) << text;
}

TEST(NatureAnalysis, IsOverridden) {
  struct Case {
    bool OverrideMode;
    std::string Source;
    bool Expected;
  };
  const std::vector<Case> cases = {
      {false, "-- ##OV\nCREATE PROC p AS", true},     {false, "-- ##ov tags\nCREATE PROC p", true},
      {false, "-- ##OV ##NOV\nCREATE PROC p", false}, {false, "CREATE PROC p AS", false},
      {false, "-- ##OVER\nCREATE PROC p", false},     {true, "CREATE PROC p AS", true},
      {true, "/* ##NOV */ CREATE PROC p AS", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsOverridden(c.OverrideMode, c.Source), c.Expected) << c.OverrideMode << " " << c.Source;
  }
}

// Expected flags in the order CheckNature sets them, and the expected called names in order; the
// dynamic SQL flags default to false.
struct NatureCase {
  std::string Text;
  bool Executes, Transactional, ChangesData, UsesTempTables, UsesCursors;
  std::vector<std::string> Execs;
  bool UsesExecuteSql = false, ExecutesDynamicSql = false;
};

TEST(NatureAnalysis, CheckNature) {
  // @@TRANCOUNT or ROLLBACK alone marks a procedure transactional, while a called name containing
  // "rollback" does not. INSENSITIVE, or a cursor set to a variable, counts as a cursor; SCROLL
  // alone does not. Statements on # tables set UsesTempTables rather than ChangesData. Dynamic
  // calls are named "Dynamic SQL #n", counted through the batch. GRANT EXECUTE sets Executes
  // without a name.
  const std::vector<NatureCase> cases = {
      {" BEGIN TRAN UPDATE dbo.t SET a = 1 COMMIT TRAN ", false, true, true, false, false, {}},
      {" IF @@TRANCOUNT > 0 SELECT 1 ", false, true, false, false, false, {}},
      {" SELECT 1 ROLLBACK;", false, true, false, false, false, {}},
      {" BEGIN TRAN; UPDATE dbo.t SET a = 1; COMMIT;", false, true, true, false, false, {}},
      {" EXEC sp_rollback_log 1 ", true, false, false, false, false, {"sp_rollback_log"}},
      {" BEGIN DISTRIBUTED TRANSACTION x ", false, true, false, false, false, {}},
      {" DECLARE c CURSOR FOR SELECT 1 ", false, false, false, false, true, {}},
      {" DECLARE c INSENSITIVE SCROLL CURSOR FOR SELECT 1 ", false, false, false, false, true, {}},
      {" SET @c = CURSOR FOR SELECT 1 ", false, false, false, false, true, {}},
      {" DECLARE c SCROLL CURSOR FOR SELECT 1 ", false, false, false, false, false, {}},
      {" UPDATE dbo.Orders SET x = 1 ", false, false, true, false, false, {}},
      {" UPDATE #work SET x = 1 ", false, false, false, true, false, {}},
      {" DELETE FROM #t INSERT INTO #t VALUES (1) ", false, false, false, true, false, {}},
      {" INSERT dbo.Log VALUES (1) ", false, false, true, false, false, {}},
      // The search stops at the first statement that modifies data.
      {" DELETE dbo.t INSERT INTO #t VALUES (1) ", false, false, true, false, false, {}},
      // After an even number of apostrophes an apostrophe opens no string.
      {" 'a ' delete from t", false, false, true, false, false, {}},
      {" SET @s = 'x' + ' delete from t'", false, false, false, false, false, {}},
      {" EXEC dbo.GetOrders @id = 1 ", true, false, false, false, false, {"dbo.GetOrders"}},
      {" EXEC @rc = GetOrders ", true, false, false, false, false, {"GetOrders"}},
      // Names are kept as written (without the blanks around their dots).
      {" EXECUTE [dbo] . [Other] 1 EXEC dbo.Other EXEC dbo.Other ",
       true,
       false,
       false,
       false,
       false,
       {"[dbo].[Other]", "dbo.Other"}},
      {" EXEC (@sql) EXEC @sql ", true, false, false, false, false, {"Dynamic SQL #1", "Dynamic SQL #2"}, false, true},
      {" EXEC sp_executesql @sql ", true, false, false, false, false, {"sp_executesql"}, true, true},
      // A variable without "=" holds the statement; the "=" of the next statement is none of its own.
      {" EXEC @sql SET @n = 1 ", true, false, false, false, false, {"Dynamic SQL #1"}, false, true},
      {" EXEC dbo.Child; EXEC(@sql); EXECUTE('SELECT 1')",
       true,
       false,
       false,
       false,
       false,
       {"dbo.Child", "Dynamic SQL #1", "Dynamic SQL #2"},
       false,
       true},
      // EXECUTE AS changes the user; sp_exec and @exec only end in exec; a keyword or a name that
      // runs on into punctuation (a message's text) is no call.
      {" WITH EXECUTE AS OWNER AS SELECT 1 EXECUTE AS USER = 'u' REVERT ", false, false, false, false, false, {}},
      {" EXEC sp_exec EXEC @exec ", true, false, false, false, false, {"sp_exec", "Dynamic SQL #1"}, false, true},
      {" IF 1 = 0 EXEC this: EXEC % EXEC SELECT ", false, false, false, false, false, {}},
      {" GRANT EXECUTE ON x TO y ", true, false, false, false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // A fresh BatchState per case, given the current procedure before the analysis runs.
    BatchState batch;
    batch.CurrentProcedure = "dbo.P";
    CheckNature(batch, c.Text);
    EXPECT_EQ(batch.Executes, c.Executes);
    EXPECT_EQ(batch.Transactional, c.Transactional);
    EXPECT_EQ(batch.ChangesData, c.ChangesData);
    EXPECT_EQ(batch.UsesTempTables, c.UsesTempTables);
    EXPECT_EQ(batch.UsesCursors, c.UsesCursors);
    EXPECT_EQ(Keys(*batch.CurrentExecs), c.Execs);
    EXPECT_EQ(batch.UsesExecuteSql, c.UsesExecuteSql);
    EXPECT_EQ(batch.ExecutesDynamicSql, c.ExecutesDynamicSql);
  }
}

namespace {

// Each match as "index:value".
std::vector<std::string> PatternMatches(const std::string& text) {
  std::vector<std::string> out;
  for (const auto& m : Regex(kDataChangePattern).Execute(text))
    out.push_back(std::to_string(m.FirstIndex) + ":" + m.Value);
  return out;
}

// The callback returns false to stop; with stopAfter 1 it stops right after the first match, and
// with SIZE_MAX it never stops.
std::vector<std::string> DataChanges(const std::string& text, size_t stopAfter = SIZE_MAX) {
  std::vector<std::string> out;
  ForEachDataChange(text, [&](const RegexMatch& m) {
    out.push_back(std::to_string(m.FirstIndex) + ":" + m.Value);
    return out.size() < stopAfter;
  });
  return out;
}

}  // namespace

// The statement search starts at the run of apostrophes and blanks before each word instead of
// trying the pattern at every character: the same matches, from the same first characters.
TEST(NatureAnalysis, DataChangesAreThePatternsMatches) {
  struct Case {
    const char* name;
    std::string text;
  };
  // The cases probe where a search could start: apostrophes and every blank the pattern allows
  // before a word, UTF-8 bytes before the blanks, # and ## table prefixes, words that only contain
  // a keyword, keywords with no blank after them and text that ends right after one.
  const std::vector<Case> cases = {
      {"nothing", "select a from t"},
      {"empty", ""},
      {"at the start", "delete from t where a = 1"},
      {"after code", "select 1 insert into t values (1) update t set a = 2"},
      {"apostrophes and blanks before", "set @s = '''  \t delete from t'"},
      {"every blank of the pattern", "x \t\n\v\f\r update t set a = 1"},
      {"high bytes before the blanks", "select N'\xc3\xa9' \xc2\xa0 update t set a = 1"},
      {"apostrophe inside a word", "it's update t"},
      {"temporary tables", "insert into #t select 1 delete from ##g update #u set a = 1"},
      {"repeated from and into", "delete from from t insert into into t"},
      {"word parts are no statements", "updated @update xinsert delete_all t.delete"},
      {"no blank after the word", "update(t) insert; delete"},
      {"adjacent statements", "delete from delete from t"},
      {"any case", "DELETE FROM t InSeRt INTO u"},
      {"at the very end", "select 1 update "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DataChanges(c.text), PatternMatches(c.text));
  }
  const std::string two = "insert into a delete from b update c";
  // Stopping after one match must give exactly the pattern's first match.
  EXPECT_EQ(DataChanges(two, 1), std::vector<std::string>{PatternMatches(two).front()});
}

TEST(NatureAnalysis, StringStatementsCountWhenTheProcedureCallsSpExecutesql) {
  // With UsesExecuteSql set, a statement inside a string literal counts as a data change, unlike
  // the same text in CheckNature's cases.
  BatchState batch;
  batch.UsesExecuteSql = true;
  CheckModifiesData(batch, " SET @s = 'x' + ' delete from t'");
  EXPECT_TRUE(batch.ChangesData);
}

TEST(NatureAnalysis, CheckReturnValues) {
  // Repeated values are kept once, parentheses are removed, a bare RETURN adds nothing and a
  // variable is kept as written.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {" IF @x = 1 RETURN 0 RETURN -1 ", {"0", "-1"}},
      {" RETURN (1) RETURN 1 RETURN  1", {"1"}},
      {" IF 1 = 1 RETURN END", {}},
      {" RETURN @rc ", {"@rc"}},
      {" RETURN(@@ERROR)", {"@@ERROR"}},
      {" RETURN 0; END", {"0"}},  // the statement terminator is not part of the value
  };
  for (const auto& [text, expected] : cases) {
    BatchState batch;
    // A stale entry seeded first must be gone afterwards, so CheckReturnValues replaces the list
    // rather than adding to it.
    batch.CurrentReturnValues.Edit().Add("stale", "");
    CheckReturnValues(batch, text);
    EXPECT_EQ(Keys(*batch.CurrentReturnValues), expected) << text;
  }
}

TEST(NatureAnalysis, OverrideTagsOnlyAddFlags) {
  BatchState batch;
  batch.UsesCursors = true;
  // ##TR sets Transactional, "##MDX" sets nothing, and a flag already set stays set.
  CheckOverrideNature(batch, "-- ##TR the procedure runs in a transaction\n-- ##MDX is no tag");
  EXPECT_TRUE(batch.Transactional);
  EXPECT_TRUE(batch.UsesCursors);
  EXPECT_FALSE(batch.ChangesData);
}

// ---- The corpus: every procedure body, analysed as the recognition hands it over ----

struct CorpusProcedure {
  std::string File, Body;
};

std::string ProceduresText(std::string text) {
  // Drops a UTF-8 byte order mark at the start of the file.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  // The analyses see the code with line breaks and tabs as blanks.
  std::replace(text.begin(), text.end(), '\t', ' ');
  // CRLF becomes one blank before lone line feeds are replaced, so a Windows line break does not
  // turn into two blanks.
  text = vb::Replace(text, "\r\n", " ");
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

std::vector<CorpusProcedure> CorpusProcedures() {
  std::vector<CorpusProcedure> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(test::CorpusFolder())) {
    if (entry.path().extension() != ".sql") continue;
    const std::string raw = test::ReadFile(entry.path());
    // Batches end at GO lines.
    const std::string marked =
        Regex("^[ \\t]*GO[ \\t]*\\r?$", RxGlobal | RxIgnoreCase | RxMultiLine).Replace(raw, "\x1F");
    // GO lines were turned into a single \x1F character above, and the file is split at it.
    for (const auto& batch : vb::Split(marked, "\x1F")) {
      const std::string code = ProceduresText(batch);
      // The body starts after CREATE or ALTER PROC or PROCEDURE and any "as" words that follow; a
      // batch with several matches gives one body per match, each running to the end of the batch.
      for (const auto& m : Regex("(\\bcreate|\\balter)\\s+proc(edure)?\\b\\s*(as\\s+)*").Execute(code)) {
        std::string body = code.substr(m.FirstIndex + m.Length);
        out.push_back({entry.path().filename().string(), vb::LTrim(body)});
      }
    }
  }
  return out;
}

const std::vector<CorpusProcedure>& Corpus() {
  // Built once, on first use, and shared by every corpus test.
  static const std::vector<CorpusProcedure> corpus = CorpusProcedures();
  return corpus;
}

// Reference for CheckNature's data-change flags, checking each match on its own: the first match
// not ending in '#' sets changes unless it starts with an apostrophe while a string is open and
// sp_executesql is not used; matches ending in '#' set temp. The loop ends at the first change, so
// later temporary-table statements are not seen, as in the CheckNature case " DELETE dbo.t INSERT
// INTO #t VALUES (1) ".
std::pair<bool, bool> PlainModifiesData(const std::string& text, bool usesExecuteSql) {
  bool changes = false, temp = false;
  for (const auto& m : Regex(kDataChangePattern).Execute(text)) {
    if (m.Value.back() != '#' && !changes) {
      // Counts apostrophes up to and including the match's first character.
      const auto apostrophes = std::count(text.begin(), text.begin() + m.FirstIndex + 1, '\'');
      if (vb::Left(vb::Trim(m.Value), 1) != "'" || apostrophes % 2 == 0 || usesExecuteSql) {
        changes = true;
        break;
      }
    } else if (m.Value.back() == '#') {
      temp = true;
    }
  }
  return {changes, temp};
}

TEST(NatureAnalysisCorpus, FindsProcedures) {
  TESSARY_REQUIRE_CORPUS();
  // A floor on the count, so an empty or misplaced corpus folder fails instead of passing with
  // nothing checked.
  EXPECT_GT(Corpus().size(), 1000u);
}

// Every called name is a name: no ";" of the statement, no text of a message, no keyword. The
// corpus's calls ended by ";" and its EXECUTE AS are counted, so a run shows how many shapes it holds.
TEST(NatureAnalysisCorpus, CalledNamesAreNames) {
  TESSARY_REQUIRE_CORPUS();
  size_t endedBySemicolon = 0, executeAs = 0;
  for (const auto& proc : Corpus()) {
    // The text the analysis sees: literals are blanked unless the body calls sp_executesql.
    const std::string text = HasExecuteSQL(proc.Body) ? proc.Body : BlankStringLiterals(proc.Body);
    endedBySemicolon += Regex("\\bexec(ute)?\\s+[\\w.\\[\\]]+;").Execute(text).size();
    executeAs += Regex("\\bexec(ute)?\\s+as\\b").Execute(text).size();
    BatchState batch;
    CheckNature(batch, text);
    for (const std::string& name : Keys(*batch.CurrentExecs)) {
      // Dynamic SQL placeholders are no identifiers and are skipped.
      if (vb::Left(name, 13) == "Dynamic SQL #") continue;
      // The identifier must span the whole name, and an unbracketed name must not be a reserved
      // word.
      EXPECT_EQ(IdentifierLength(name), name.size()) << proc.File << ": " << name;
      EXPECT_TRUE(name[0] == '[' || !IsReservedWord(name)) << proc.File << ": " << name;
    }
  }
  std::cout << "EXEC name; " << endedBySemicolon << ", EXECUTE AS " << executeAs << "\n";
}

TEST(NatureAnalysisCorpus, OneScanGivesTheSameFlagsAsSearchingPerMatch) {
  TESSARY_REQUIRE_CORPUS();
  for (const auto& proc : Corpus()) {
    const std::string text = HasExecuteSQL(proc.Body) ? proc.Body : BlankStringLiterals(proc.Body);
    BatchState batch;
    CheckNature(batch, text);
    const auto [changes, temp] = PlainModifiesData(text, batch.UsesExecuteSql);
    // ASSERT ends the test at the first body whose flags differ.
    ASSERT_EQ(batch.ChangesData, changes) << proc.File;
    ASSERT_EQ(batch.UsesTempTables, temp) << proc.File;
  }
}

TEST(NatureAnalysisCorpus, DataChangesAreThePatternsMatchesInEveryBody) {
  TESSARY_REQUIRE_CORPUS();
  size_t matches = 0;
  for (const auto& proc : Corpus()) {
    // Both the raw body and its blanked form are compared, since CheckNature may be given either.
    for (const std::string& text : {proc.Body, BlankStringLiterals(proc.Body)}) {
      const std::vector<std::string> expected = PatternMatches(text);
      ASSERT_EQ(DataChanges(text), expected) << proc.File;
      matches += expected.size();
    }
  }
  // Over a thousand matches shows the comparison covered real statements.
  EXPECT_GT(matches, 1000u);
}

TEST(NatureAnalysisCorpus, EveryBodyIsAnalysedWithoutFailure) {
  TESSARY_REQUIRE_CORPUS();
  size_t withParameters = 0, withErrors = 0, executing = 0;
  for (const auto& proc : Corpus()) {
    SCOPED_TRACE(proc.File);
    BatchState batch;
    std::string formatted;
    // Mirrors the recognition: read the name, strip its delimiters, and analyse what follows the
    // name as written.
    std::string name = GetIdentifer(proc.Body, "Stored procedure", formatted);
    StripDelimiters(name, false, true);
    batch.CurrentProcedure = name;
    const std::string after = vb::LTrim(vb::Mid(proc.Body, vb::Len(formatted) + 1));
    ParameterDetails params;
    // Parameters are parsed unless the text after the name starts with "as", for example "AS
    // SELECT" trimmed and lower-cased gives "as"; a list in parentheses is passed without them.
    if (vb::LCase(vb::Left(vb::Trim(vb::Left(after, 3)), 3)) != "as") {
      ASSERT_NO_THROW(ParseDetails(params, name, vb::Left(after, 1) == "(" ? GetParenValue(after, true) : after));
    }
    const std::string text = HasExecuteSQL(proc.Body) ? proc.Body : BlankStringLiterals(proc.Body);
    ASSERT_NO_THROW(CheckNature(batch, text));
    ASSERT_NO_THROW(CheckReturnValues(batch, text));
    ErrorDetails errors;
    ASSERT_NO_THROW(ProcessSystemMessage(errors, name, proc.Body));
    withParameters += params.Count() > 0;
    withErrors += errors.Count() > 0;
    executing += batch.Executes;
  }
  // Floors showing the corpus exercised parameters, raised errors and calls.
  EXPECT_GT(withParameters, 100u);
  EXPECT_GT(withErrors, 10u);
  EXPECT_GT(executing, 100u);
}

// The whole input phase over every corpus file: no batch may fail in these analyses (a failure
// would reach the host as a question carrying the analysis's prefix).
TEST(NatureAnalysisCorpus, InputPhaseOverEveryFileRaisesNoAnalysisFailure) {
  TESSARY_REQUIRE_CORPUS();
  size_t procedures = 0, parameters = 0, errors = 0, executing = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(test::CorpusFolder())) {
    if (entry.path().extension() != ".sql") continue;
    SCOPED_TRACE(entry.path().string());
    test::AnalysisRun run;
    // Raised errors are included so each procedure's RaiseErrors is filled and counted.
    run.Options.IncludeRaiseErrors = true;
    ProcessFile(run.Analysis, {entry.path().string(), entry.path().filename().string()});
    for (const auto& question : run.Host.Asked) {
      // A question to the host carrying one of these prefixes would mean a failure in that
      // analysis.
      for (const char* prefix : {"ParameterDetails::", "ErrorDetails::", "modHelper::GetParameter::",
                                 "HTMLGenerator::Check", "HTMLGenerator::AddExecutes::"}) {
        EXPECT_EQ(question.Text.find(prefix), std::string::npos) << question.Text;
      }
    }
    for (const auto& proc : run.Procs) {
      ++procedures;
      parameters += proc->ParameterDetails->Count();
      errors += proc->RaiseErrors->Count();
      executing += proc->Executes;
    }
  }
  EXPECT_GT(procedures, 1000u);
  EXPECT_GT(parameters, 1000u);
  EXPECT_GT(errors, 1000u);
  EXPECT_GT(executing, 1000u);
}

}  // namespace
}  // namespace tessary
