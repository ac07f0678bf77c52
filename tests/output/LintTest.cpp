/*
 * Tests the documentation lint: Lint walks a procedure catalogue, and for objects also the
 * analysed catalogue, applying a chosen set of rules, and returns findings with positions plus
 * documentation coverage counts. The report tests then render the same result as text lines, a
 * coverage summary, JSON and SARIF. Fixture builds a catalogue with one case of each procedure
 * rule, and DuplicatesOf runs real scripts through file analysis in order so duplicate-definition
 * findings can be checked across CREATE, ALTER and DROP sequences.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/SourceFile.h"
#include "output/Lint.h"
#include "output/LintReport.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// A catalogue with one case of each rule, and one procedure that is fully documented.
ProcDetailsPtr Fixture() {
  // GetOrder is added twice from different files; the second Add is the later definition that the
  // duplicate rule reports and the one the other rules check.
  auto procs = std::make_shared<ProcDetails>();
  auto first = procs->Add("dbo.GetOrder", "");
  first->SetSourceFilename("old/orders.sql");
  first->SourceLine = 2;
  auto get = procs->Add("dbo.GetOrder", "");  // defined again in another file
  get->SetSourceFilename("orders.sql");
  get->SourceLine = 40;
  auto id = get->ParameterDetails->Add("id", "");
  id->Name = "id";
  id->Line = 42;
  auto status = get->ParameterDetails->Add("status", "");
  status->Name = "status";
  status->SetDescription("The status");
  // The result set and its Total column carry no description, giving one result-set finding;
  // return value 1 likewise gives one.
  get->ResultSets->Add("1", "")->Columns->Add("Total", "");
  get->ReturnValues.Edit().Add("1", "");
  // The leading ";" gives an empty entry that yields no finding; dbo.Documented is in the
  // catalogue, so only dbo.Missing is reported.
  get->EditExtras().SeeAlso = ";dbo.Documented;dbo.Missing";
  // The bracketed name is reported as dbo.Nowhere. sp_executesql and the master xp_cmdshell count
  // as system procedures and yield no finding.
  get->Execs.Edit().Add("[dbo].[Nowhere]", "");
  get->Execs.Edit().Add("sp_executesql", "");
  get->Execs.Edit().Add("master.dbo.xp_cmdshell", "");
  get->Execs.Edit().Add("Documented", "");      // found with the owner fallback
  get->Execs.Edit().Add("Dynamic SQL #1", "");  // EXEC (@sql) calls no named procedure

  // Fully described, with its result set's columns and its return value described, so it yields no
  // finding and counts as documented.
  auto documented = procs->Add("dbo.Documented", "");
  documented->Description = "Reads things";
  documented->SetSourceFilename("documented.sql");
  documented->SourceLine = 1;
  auto rs = documented->ResultSets->Add("1", "");
  rs->Columns->Add("a", "Alpha");
  rs->Columns->Add("b", "Beta");
  documented->ReturnValues.Edit().Add("0", "Success");
  return procs;
}

std::vector<std::string> Lines(const LintResult& result) {
  std::vector<std::string> lines;
  // The options prefix each file path with "db", as the expected lines show; the second member is
  // empty here.
  for (const auto& f : result.Findings) lines.push_back(LintFindingLine(f, {"db", ""}));
  return lines;
}

}  // namespace

TEST(Lint, EachRuleFindsItsCaseAtItsPosition) {
  const LintResult result = Lint(*Fixture(), AllLintRules());
  const std::vector<std::string> expected = {
      "db/orders.sql:40: warning: dbo.GetOrder has no description [undocumented-procedure]",
      "db/orders.sql:40: warning: result set 1 of dbo.GetOrder has no description [undocumented-result-set]",
      "db/orders.sql:40: warning: return value 1 of dbo.GetOrder has no description [undocumented-return-value]",
      "db/orders.sql:40: warning: see-also dbo.Missing of dbo.GetOrder is not in the catalogue [see-also-unknown]",
      "db/orders.sql:40: warning: dbo.GetOrder executes dbo.Nowhere, which is neither in the catalogue nor a system "
      "procedure [call-unresolved]",
      "db/orders.sql:40: warning: dbo.GetOrder is also defined in old/orders.sql:2; this later definition is the one "
      "documented [duplicate-definition]",
      "db/orders.sql:42: warning: parameter @id of dbo.GetOrder has no description [undocumented-parameter]",
  };
  EXPECT_EQ(Lines(result), expected);
}

// Coverage does not depend on the enabled rules. The catalogue counts GetOrder once, so procedures
// are 1 of 2, parameters 1 of 2 (status only) and result sets 1 of 2, giving 3 of 6 overall, 50%.
// Seven findings minus the two disabled rules' two leaves five.
TEST(Lint, DisabledRulesFindNothingButCoverageStays) {
  std::set<LintRule> rules = AllLintRules();
  rules.erase(LintRule::UndocumentedParameter);
  rules.erase(LintRule::DuplicateDefinition);
  const LintResult result = Lint(*Fixture(), rules);
  for (const auto& f : result.Findings) {
    EXPECT_NE(f.Rule, LintRule::UndocumentedParameter);
    EXPECT_NE(f.Rule, LintRule::DuplicateDefinition);
  }
  EXPECT_EQ(result.Findings.size(), 5u);
  const Coverage& c = result.DocumentationCoverage;
  EXPECT_EQ(c.Procedures.Documented, 1);
  EXPECT_EQ(c.Procedures.Total, 2);
  EXPECT_EQ(c.Parameters.Documented, 1);
  EXPECT_EQ(c.Parameters.Total, 2);
  EXPECT_EQ(c.ResultSets.Documented, 1);
  EXPECT_EQ(c.ResultSets.Total, 2);
  EXPECT_DOUBLE_EQ(c.Overall().Percent(), 50.0);
}

// Two definitions in the same file, such as a CREATE followed by an ALTER, are not a duplicate.
TEST(Lint, DuplicateInTheSameFileIsNoFinding) {
  ProcDetails procs;
  auto first = procs.Add("p", "d");
  first->SetSourceFilename("a.sql");
  procs.Add("p", "d")->SetSourceFilename("a.sql");
  EXPECT_TRUE(Lint(procs, {LintRule::DuplicateDefinition}).Findings.empty());
}

TEST(Lint, DuplicateDefinitionNamesEachOtherFileOnceAtItsLastDefinition) {
  ProcDetails procs;
  const auto define = [&](const char* file, int32_t line) {
    auto p = procs.Add("dbo.P", "d");
    p->SetSourceFilename(file);
    p->SourceLine = line;
  };
  define("p.sql", 7);       // EXEC ('CREATE PROCEDURE dbo.P AS') ...
  define("p.sql", 10);      // ... then ALTER PROCEDURE dbo.P
  define("all.sql", 3);     // the same procedure in a script of everything
  define("deploy.sql", 1);  // CREATE, then ALTER in the same file: no duplicate on its own
  define("p.sql", 12);      // defined again later: still one mention, at its last line
  define("deploy.sql", 40);
  const LintResult result = Lint(procs, {LintRule::DuplicateDefinition});
  ASSERT_EQ(result.Findings.size(), 1u);
  EXPECT_EQ(result.Findings[0].File, "deploy.sql");
  EXPECT_EQ(result.Findings[0].Line, 40);
  EXPECT_EQ(result.Findings[0].Message,
            "dbo.P is also defined in p.sql:12, all.sql:3; this later definition is the one documented");
}

namespace {

// Scripts of a source folder, read in the order given as a run reads its files.
struct Script {
  std::string file, text;
};

// The duplicate-definition findings of the scripts' catalogue (every kind documented), each as
// "file:line: message".
std::vector<std::string> DuplicatesOf(const std::vector<Script>& scripts) {
  TempDir dir;
  AnalysisRun run;
  run.Options.Objects = ObjectKindSet::All();
  for (const Script& script : scripts) {
    WriteFile(dir / script.file, script.text);
    ProcessFile(run.Analysis, {(dir / script.file).string(), script.file});
  }
  std::vector<std::string> lines;
  for (const auto& f : Lint(run.Procs, run.Catalogue.Objects, {LintRule::DuplicateDefinition}).Findings)
    lines.push_back(f.File + ":" + std::to_string(f.Line) + ": " + f.Message);
  return lines;
}

}  // namespace

// For objects only CREATEs in other files count: an ALTER or CREATE OR ALTER elsewhere is no
// duplicate, a DROP and re-CREATE in one file is none, and the same name of another kind is a
// separate object. A later ALTER VIEW elsewhere changes which definition the message names as
// documented, while ALTER TABLE ADD does not. Procedures still count their ALTERs in other files.
TEST(Lint, DuplicateDefinitionOfObjectsCountsTheirCreatesInOtherFiles) {
  struct Case {
    const char* name;
    std::vector<Script> scripts;
    std::vector<std::string> expected;
  };
  const char* const kTable = "CREATE TABLE dbo.T (a int)\nGO\n";
  const std::vector<Case> cases = {
      {"a table created in two files",
       {{"a.sql", kTable}, {"b.sql", "-- again\nCREATE TABLE dbo.T (a int, b int)\n"}},
       {"b.sql:2: table dbo.T is also defined in a.sql:1; this later definition is the one documented"}},
      {"each other kind created in two files",
       {{"a.sql",
         "CREATE FUNCTION dbo.F () RETURNS int AS BEGIN RETURN 1 END\nGO\nCREATE VIEW dbo.V AS SELECT 1 AS x\nGO\n"
         "CREATE TRIGGER dbo.Tr ON dbo.T AFTER INSERT AS PRINT 1\nGO\nCREATE TYPE dbo.L AS TABLE (id int)\nGO\n"},
        {"b.sql",
         "CREATE FUNCTION dbo.F () RETURNS int AS BEGIN RETURN 2 END\nGO\nCREATE VIEW dbo.V AS SELECT 2 AS x\nGO\n"
         "CREATE TRIGGER dbo.Tr ON dbo.T AFTER INSERT AS PRINT 2\nGO\nCREATE TYPE dbo.L AS TABLE (id int)\nGO\n"}},
       {"b.sql:1: function dbo.F is also defined in a.sql:1; this later definition is the one documented",
        "b.sql:3: view dbo.V is also defined in a.sql:3; this later definition is the one documented",
        "b.sql:5: trigger dbo.Tr is also defined in a.sql:5; this later definition is the one documented",
        "b.sql:7: table type dbo.L is also defined in a.sql:7; this later definition is the one documented"}},
      {"created, then altered in another file",
       {{"a.sql", "CREATE VIEW dbo.V AS SELECT 1 AS x\nGO\n"}, {"b.sql", "ALTER VIEW dbo.V AS SELECT 2 AS x\nGO\n"}},
       {}},
      {"created, then created or altered in another file",
       {{"a.sql", "CREATE FUNCTION dbo.F () RETURNS int AS BEGIN RETURN 1 END\nGO\n"},
        {"b.sql", "CREATE OR ALTER FUNCTION dbo.F () RETURNS int AS BEGIN RETURN 2 END\nGO\n"}},
       {}},
      {"a table that another file alters", {{"a.sql", kTable}, {"b.sql", "ALTER TABLE dbo.T ADD b int\nGO\n"}}, {}},
      {"a table dropped and created again in its own file",
       {{"a.sql", std::string(kTable) + "DROP TABLE dbo.T\nGO\n" + kTable}},
       {}},
      {"altered in between: the CREATEs still count, at the last one",
       {{"a.sql", "CREATE VIEW dbo.V AS SELECT 1 AS x\nGO\n"},
        {"b.sql", "ALTER VIEW dbo.V AS SELECT 2 AS x\nGO\n"},
        {"c.sql", "\n\nCREATE VIEW dbo.V AS SELECT 3 AS x\nGO\n"}},
       {"c.sql:3: view dbo.V is also defined in a.sql:1; this later definition is the one documented"}},
      {"created in two files, then altered in a third: the ALTER is what is documented",
       {{"a.sql", kTable},
        {"b.sql", kTable},
        {"c.sql", "\nALTER TABLE dbo.T ADD b int\nGO\n"},
        {"d.sql", "CREATE VIEW dbo.V AS SELECT 1 AS x\nGO\n"},
        {"e.sql", "CREATE VIEW dbo.V AS SELECT 2 AS x\nGO\n"},
        {"f.sql", "\nALTER VIEW dbo.V AS SELECT 3 AS x\nGO\n"}},
       {"b.sql:1: table dbo.T is also defined in a.sql:1; this later definition is the one documented",
        "e.sql:1: view dbo.V is also defined in d.sql:1; the definition at f.sql:2 is the one documented"}},
      {"the same name as another kind is another object",
       {{"a.sql", kTable}, {"b.sql", "CREATE VIEW dbo.T AS SELECT 1 AS x\nGO\n"}},
       {}},
      {"a procedure counts every definition in another file, its ALTER too, as before",
       {{"a.sql", "CREATE PROCEDURE dbo.P AS SELECT 1\nGO\n"}, {"b.sql", "ALTER PROCEDURE dbo.P AS SELECT 2\nGO\n"}},
       {"b.sql:1: dbo.P is also defined in a.sql:1; this later definition is the one documented"}},
  };
  // Each case runs on a fresh temporary folder and analysis run, so cases do not share catalogue
  // state.
  for (const Case& c : cases) EXPECT_EQ(DuplicatesOf(c.scripts), c.expected) << c.name;
}

// With nothing to document, coverage is 0 of 0, reported as 100% rather than a division by zero.
TEST(Lint, EmptyCatalogueIsFullyCovered) {
  ProcDetails procs;
  const LintResult result = Lint(procs, AllLintRules());
  EXPECT_TRUE(result.Findings.empty());
  EXPECT_DOUBLE_EQ(result.DocumentationCoverage.Overall().Percent(), 100.0);
  EXPECT_NE(LintText(result, {}).find("overall 0/0 (100.0%)"), std::string::npos);
}

// By these cases, a procedure is a system one when its last part starts with sp_ or xp_, whatever
// database, owner or brackets precede it, or when its schema is sys; dbo.spGetOrder lacks the
// underscore and is not.
TEST(Lint, SystemProcedures) {
  struct Case {
    const char* name;
    bool system;
  };
  for (const Case& c : std::vector<Case>{{"sp_who", true},
                                         {"master.dbo.sp_help", true},
                                         {"[sys].[sp_rename]", true},
                                         {"xp_cmdshell", true},
                                         {"sys.some_proc", true},
                                         {"dbo.spGetOrder", false},
                                         {"dbo.GetOrder", false}})
    EXPECT_EQ(IsSystemProcedure(c.name), c.system) << c.name;
}

// Rule names are looked up regardless of case, an unknown name gives an empty result, and InfoOf
// returns a reference to the very entry in the LintRules table.
TEST(Lint, RuleNames) {
  EXPECT_EQ(LintRuleNamed("undocumented-parameter"), LintRule::UndocumentedParameter);
  EXPECT_EQ(LintRuleNamed("Call-Unresolved"), LintRule::CallUnresolved);
  EXPECT_FALSE(LintRuleNamed("no-such-rule"));
  for (const auto& info : LintRules()) EXPECT_EQ(&InfoOf(info.Rule), &info) << info.Name;
}

// Each object-kind rule's name, summary and lookup agree, with the kind's words filled into the
// shared summary text.
TEST(Lint, ObjectKindRulesNameTheirKind) {
  struct Case {
    LintRule rule;
    const char* name;
    const char* summary;
  };
  for (const Case& c : {
           Case{LintRule::UndocumentedFunction, "undocumented-function",
                "a function without a description (##BD tag or MS_Description property)"},
           Case{LintRule::UndocumentedView, "undocumented-view",
                "a view without a description (##BD tag or MS_Description property)"},
           Case{LintRule::UndocumentedTrigger, "undocumented-trigger",
                "a trigger without a description (##BD tag or MS_Description property)"},
           Case{LintRule::UndocumentedTable, "undocumented-table",
                "a table without a description (##BD tag or MS_Description property)"},
           Case{LintRule::UndocumentedTableType, "undocumented-table-type",
                "a table type without a description (##BD tag or MS_Description property)"},
       }) {
    const LintRuleInfo& info = InfoOf(c.rule);
    EXPECT_EQ(info.Name, c.name);
    EXPECT_EQ(info.Summary, c.summary) << c.name;
    EXPECT_EQ(LintRuleNamed(c.name), c.rule) << c.name;
  }
  EXPECT_EQ(InfoOf(LintRule::UndocumentedTableType).Help,
            "Describe the table type with a ##BD tag in a comment of its script, or with an MS_Description extended "
            "property on it.");
}

// The text report ends with the coverage line, one decimal per percentage, and then the finding
// count.
TEST(LintReport, TextEndsWithCoverageAndCount) {
  const std::string text = LintText(Lint(*Fixture(), AllLintRules()), {"db", ""});
  EXPECT_NE(text.find("documentation coverage: procedures 1/2 (50.0%), parameters 1/2 (50.0%), result sets 1/2 "
                      "(50.0%); overall 3/6 (50.0%)\n7 findings\n"),
            std::string::npos)
      << text;
}

// Findings keep the same order as in the text report, so the last is the parameter finding. With
// an empty prefix the file is the bare source name.
TEST(LintReport, JsonHoldsFindingsAndCoverage) {
  const auto json = LintJson(Lint(*Fixture(), AllLintRules()), {"", ""});
  ASSERT_EQ(json["findings"].size(), 7u);
  const auto& last = json["findings"][6];
  EXPECT_EQ(last["rule"], "undocumented-parameter");
  EXPECT_EQ(last["file"], "orders.sql");
  EXPECT_EQ(last["line"], 42);
  EXPECT_EQ(last["procedure"], "dbo.GetOrder");
  EXPECT_EQ(json["coverage"]["parameters"]["total"], 2);
  EXPECT_DOUBLE_EQ(json["coverage"]["overall"]["percent"].get<double>(), 50.0);
}

// The members that the SARIF 2.1.0 schema requires of each object this report writes, and the
// types it gives them.
TEST(LintReport, SarifHasTheSchemasRequiredShape) {
  auto procs = Fixture();
  // Item returns the later GetOrder, so the findings placed at its source move to this file and
  // line.
  procs->Item("dbo.GetOrder")->SetSourceFilename("sub dir/orders #1.sql");
  procs->Item("dbo.GetOrder")->SourceLine = 0;
  const auto log = LintSarif(Lint(*procs, AllLintRules()), {"db", "1.2.3"});
  EXPECT_EQ(log["version"], "2.1.0");
  ASSERT_TRUE(log["runs"].is_array());
  ASSERT_EQ(log["runs"].size(), 1u);
  const auto& run = log["runs"][0];
  const auto& driver = run["tool"]["driver"];
  EXPECT_TRUE(driver["name"].is_string());
  EXPECT_EQ(driver["version"], "1.2.3");
  ASSERT_TRUE(driver["rules"].is_array());
  // Code-scanning pages also want a full description and help for every rule.
  for (const auto& rule : driver["rules"]) {
    EXPECT_TRUE(rule["id"].is_string());
    for (const char* text : {"shortDescription", "fullDescription", "help"})
      EXPECT_FALSE(rule[text]["text"].get<std::string>().empty()) << rule["id"] << " " << text;
  }
  ASSERT_TRUE(run["results"].is_array());
  ASSERT_EQ(run["results"].size(), 7u);
  for (const auto& result : run["results"]) {
    ASSERT_TRUE(result["message"]["text"].is_string());
    const auto index = result["ruleIndex"].get<size_t>();
    EXPECT_EQ(driver["rules"][index]["id"], result["ruleId"]);
    EXPECT_TRUE(result["level"] == "warning");
    const auto& physical = result["locations"][0]["physicalLocation"];
    EXPECT_TRUE(physical["artifactLocation"]["uri"].is_string());
    if (physical.contains("region")) {
      EXPECT_GE(physical["region"]["startLine"].get<int>(), 1);
    }
  }
  const auto& located = run["results"][0]["locations"][0]["physicalLocation"];
  // The "db" prefix is joined with "/", and the space and "#" are percent-encoded in the URI.
  EXPECT_EQ(located["artifactLocation"]["uri"], "db/sub%20dir/orders%20%231.sql");
  EXPECT_FALSE(located.contains("region"));  // line 0: not known
  const auto& parameter = run["results"][6]["locations"][0]["physicalLocation"];
  // The parameter keeps its own line, so its result still has a region although the procedure's
  // line is 0.
  EXPECT_EQ(parameter["region"]["startLine"], 42);
}
