/*
 * Runs the tessary command line end to end through the TessaryCommand fixture, whose Run returns
 * the exit status and the captured standard output and error. lint reports undocumented objects,
 * unresolved calls, unknown see-also names and duplicate definitions as "file:line: warning: text
 * [rule]" lines, then a coverage line and a count, or as JSON or SARIF. lint settings come from
 * the source folder's .tessary-lint, then the project file's [lint] section, then the command
 * line. diff compares a catalogue written by analyze with a folder and marks each interface change
 * as breaking or compatible. The Markdown tests render the built pages with cmark-gfm and check
 * tables, escaping and links in the resulting HTML.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "cli/TessaryCommand.h"

using namespace tessary::test;
using nlohmann::json;

namespace {

// Joins the configured fixtures folder with its ci subfolder; the result is either passed straight
// to Run or copied into dir_.
std::string Fixture(const std::string& name) { return std::string(TESSARY_FIXTURES_DIR) + "/ci/" + name; }

// The lint fixture copied into the test's folder as db/, so settings files can be added to it.
class LintCommand : public TessaryCommand {
 protected:
  void SetUp() override {
    TessaryCommand::SetUp();
    // Running with --source db makes findings name their files as db/..., which is why each line
    // of kFindings starts with db/orders.sql.
    fs::copy(Fixture("lint"), dir_ / "db", fs::copy_options::recursive);
  }
};

// The coverage line adds up the kinds: 1 of 2 procedures, 1 of 2 parameters and 0 of 1 result sets
// give 2 of 5, or 40.0%. Procedure findings carry the procedure's line (4 or 15), while a
// parameter finding carries its own line (6).
const char* const kFindings =
    "db/orders.sql:4: warning: result set 1 of dbo.GetOrder has no description [undocumented-result-set]\n"
    "db/orders.sql:4: warning: return value 1 of dbo.GetOrder has no description [undocumented-return-value]\n"
    "db/orders.sql:4: warning: see-also dbo.NotThere of dbo.GetOrder is not in the catalogue [see-also-unknown]\n"
    "db/orders.sql:4: warning: dbo.GetOrder executes dbo.Missing, which is neither in the catalogue nor a system "
    "procedure [call-unresolved]\n"
    "db/orders.sql:6: warning: parameter @status of dbo.GetOrder has no description [undocumented-parameter]\n"
    "db/orders.sql:15: warning: dbo.NoDocs has no description [undocumented-procedure]\n"
    "db/orders.sql:15: warning: dbo.NoDocs is also defined in dup.sql:2; this later definition is the one documented "
    "[duplicate-definition]\n"
    "documentation coverage: procedures 1/2 (50.0%), parameters 1/2 (50.0%), result sets 0/1 (0.0%); overall 2/5 "
    "(40.0%)\n"
    "7 findings\n";

}  // namespace

// The whole output is compared, including the order of findings, the coverage line and the final
// count; warnings alone still exit 0.
TEST_F(LintCommand, EachRuleFindsItsCaseWithItsPosition) {
  const Outcome lint = Run({"lint", "--source", "db", "-q"});
  EXPECT_EQ(lint.Status, 0) << lint.Err;
  EXPECT_EQ(lint.Out, kFindings);
}

// Status 1 means the check failed: --werror with findings, or coverage below --fail-under. Status
// 2 means a usage error, such as an unknown rule or a percentage above 100. --fail-under 40 passes
// because coverage equal to the bound is not below it.
TEST_F(LintCommand, ExitCodes) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* err;
  };
  const std::vector<Case> cases = {
      {"findings alone pass", {}, 0, ""},
      {"--werror fails on findings", {"--werror"}, 1, "7 findings, and warnings are errors (--werror)"},
      {"--werror without findings passes", {"--werror", "--disable", "all"}, 0, ""},
      {"--fail-under above the coverage", {"--fail-under", "40.5"}, 1, "coverage 40.0% is below 40.5%"},
      {"--fail-under at the coverage", {"--fail-under", "40"}, 0, ""},
      {"unknown rule", {"--enable", "no-such-rule"}, 2, "no-such-rule not in"},
      {"bad percentage", {"--fail-under", "101"}, 2, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"lint", "--source", "db", "-q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome lint = Run(args);
    EXPECT_EQ(lint.Status, c.status) << c.what << "\n" << lint.Err;
    EXPECT_TRUE(Contains(lint.Err, c.err)) << c.what << "\n" << lint.Err;
  }
}

// .tessary-lint disables two rules and turns on werror, so 7 findings drop to 5 and the status
// becomes 1.
TEST_F(LintCommand, SettingsFromTheSourceFolderAndTheProjectFileThenTheCommandLine) {
  WriteFile(dir_ / "db" / ".tessary-lint",
            "# rules this team does not use\ndisable = undocumented-result-set, undocumented-return-value\n"
            "werror = true\n");
  Outcome lint = Run({"lint", "--source", "db", "-q"});
  EXPECT_EQ(lint.Status, 1);
  EXPECT_FALSE(Contains(lint.Out, "[undocumented-result-set]"));
  EXPECT_FALSE(Contains(lint.Out, "[undocumented-return-value]"));
  EXPECT_TRUE(Contains(lint.Out, "5 findings\n")) << lint.Out;

  // The project file's [lint] section comes after .tessary-lint; the command line after both.
  ASSERT_EQ(Run({"analyze", "--source", "db", "-q", "--save-project", "p.Tessary"}).Status, 0);
  // The [lint] section is appended to the saved project file with CRLF line ends. Re-enabling one
  // rule there brings its finding back, while the other rule stays off.
  WriteFile(dir_ / "p.Tessary", ReadFile(dir_ / "p.Tessary") + "\r\n[lint]\r\nenable = undocumented-result-set\r\n");
  lint = Run({"lint", "p.Tessary", "-q"});
  EXPECT_EQ(lint.Status, 1);
  EXPECT_TRUE(Contains(lint.Out, "[undocumented-result-set]"));
  EXPECT_FALSE(Contains(lint.Out, "[undocumented-return-value]"));
  lint = Run({"lint", "p.Tessary", "-q", "--disable", "undocumented-result-set"});
  EXPECT_FALSE(Contains(lint.Out, "[undocumented-result-set]"));

  WriteFile(dir_ / "db" / ".tessary-lint", "disable = undocumented-everything\n");
  lint = Run({"lint", "--source", "db", "-q"});
  EXPECT_EQ(lint.Status, 2);
  EXPECT_TRUE(Contains(lint.Err, ".tessary-lint:1: unknown rule 'undocumented-everything'")) << lint.Err;
}

TEST_F(LintCommand, JsonAndSarifGiveTheSameFindings) {
  const Outcome asJson = Run({"lint", "--source", "db", "-q", "--format", "json"});
  ASSERT_EQ(asJson.Status, 0);
  const json findings = json::parse(asJson.Out)["findings"];
  ASSERT_EQ(findings.size(), 7u);
  EXPECT_EQ(findings[4]["file"], "db/orders.sql");
  EXPECT_EQ(findings[4]["line"], 6);
  EXPECT_EQ(findings[4]["rule"], "undocumented-parameter");

  const Outcome asSarif = Run({"lint", "--source", "db", "-q", "--format", "sarif"});
  ASSERT_EQ(asSarif.Status, 0);
  const json log = json::parse(asSarif.Out);
  EXPECT_EQ(log["version"], "2.1.0");
  const json results = log["runs"][0]["results"];
  ASSERT_EQ(results.size(), findings.size());
  for (size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i]["ruleId"], findings[i]["rule"]);
    EXPECT_EQ(results[i]["message"]["text"], findings[i]["message"]);
    const json& location = results[i]["locations"][0]["physicalLocation"];
    EXPECT_EQ(location["artifactLocation"]["uri"], findings[i]["file"]);
    EXPECT_EQ(location["region"]["startLine"], findings[i]["line"]);
  }
}

// Functions, views, triggers, tables and table types: a finding for each rule that reaches them,
// at the line of the object or of the column (the table's for a column that an ALTER TABLE of
// another file adds), and the coverage of each kind.
const char* const kObjectFindings =
    "objects/schema.sql:6: warning: column Name of table dbo.Customers has no description [undocumented-column]\n"
    "objects/schema.sql:9: warning: table dbo.Audit has no description [undocumented-table]\n"
    "objects/schema.sql:9: warning: column At of table dbo.Audit has no description [undocumented-column]\n"
    "objects/schema.sql:9: warning: column Who of table dbo.Audit has no description [undocumented-column]\n"
    "objects/schema.sql:11: warning: table type dbo.IdList has no description [undocumented-table-type]\n"
    "objects/schema.sql:11: warning: column Id of table type dbo.IdList has no description [undocumented-column]\n"
    "objects/schema.sql:13: warning: parameter @id of function dbo.NameOf has no description "
    "[undocumented-parameter]\n"
    "objects/schema.sql:13: warning: function dbo.NameOf has no description [undocumented-function]\n"
    "objects/schema.sql:23: warning: trigger dbo.Customers_Audit executes dbo.NotThere, which is neither in the "
    "catalogue nor a system procedure [call-unresolved]\n"
    "objects/schema.sql:23: warning: trigger dbo.Customers_Audit has no description [undocumented-trigger]\n"
    "documentation coverage: procedures 1/1 (100.0%), parameters 0/1 (0.0%), result sets 1/1 (100.0%), functions "
    "0/1 (0.0%), views 1/1 (100.0%), triggers 0/1 (0.0%), tables 1/2 (50.0%), table types 0/1 (0.0%), columns 1/5 "
    "(20.0%); overall 5/14 (35.7%)\n"
    "10 findings\n";

// Like LintCommand, but copies the objects fixture in as objects/, so findings name
// objects/schema.sql.
class LintObjects : public TessaryCommand {
 protected:
  void SetUp() override {
    TessaryCommand::SetUp();
    fs::copy(Fixture("lint-objects"), dir_ / "objects", fs::copy_options::recursive);
  }
};

// Coverage adds up across the nine kinds: 1+0+1+0+1+0+1+0+1 = 5 documented out of
// 1+1+1+1+1+1+2+1+5 = 14, which gives 35.7%. Findings alone leave the status at 0.
TEST_F(LintObjects, EachRuleFindsItsCaseWithItsPosition) {
  const Outcome lint = Run({"lint", "--source", "objects", "-q"});
  EXPECT_EQ(lint.Status, 0) << lint.Err;
  EXPECT_EQ(lint.Out, kObjectFindings);
}

// With --objects procedures, only procedures are checked and counted, so a see-also naming the
// table dbo.Customers becomes unknown. With --objects tables, the table type's column leaves the
// count (1 of 4 instead of 1 of 5). Disabling undocumented-column removes its four findings (10
// down to 6) but keeps the column coverage.
TEST_F(LintObjects, RulesAndKindsChooseWhatIsChecked) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> present, absent;
  };
  const std::vector<Case> cases = {
      {"procedures only: no object is checked or counted, and a see-also naming one is unknown",
       {"--objects", "procedures"},
       {"see-also dbo.Customers of dbo.ListCustomers is not in the catalogue [see-also-unknown]",
        "documentation coverage: procedures 1/1 (100.0%), parameters 0/0 (100.0%), result sets 1/1 (100.0%); "
        "overall 2/2 (100.0%)\n2 findings\n"},
       {"table", "view", "columns"}},
      {"tables alone",
       {"--objects", "tables"},
       {"[undocumented-table]", "[undocumented-column]", ", tables 1/2 (50.0%), columns 1/4 (25.0%);"},
       {"[undocumented-function]", "table type", "views"}},
      {"a disabled rule finds nothing, and the coverage stays",
       {"--disable", "undocumented-column"},
       {"[undocumented-table]", "columns 1/5 (20.0%)", "6 findings\n"},
       {"[undocumented-column]"}},
      {"a see-also that names a table or a view is known", {}, {}, {"[see-also-unknown]"}},
  };
  for (const Case& c : cases) {
    // Adds the case name to every failure reported inside this loop body.
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"lint", "--source", "objects", "-q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome lint = Run(args);
    EXPECT_EQ(lint.Status, 0) << lint.Err;
    for (const auto& text : c.present) EXPECT_TRUE(Contains(lint.Out, text)) << text << "\n" << lint.Out;
    for (const auto& text : c.absent) EXPECT_FALSE(Contains(lint.Out, text)) << text << "\n" << lint.Out;
  }
}

// Object findings carry kind and object fields and no procedure field. Coverage is keyed per kind,
// with table types under "types". Each SARIF result's ruleIndex points to the driver rule with the
// same id.
TEST_F(LintObjects, JsonAndSarifNameTheKindAndObject) {
  const Outcome asJson = Run({"lint", "--source", "objects", "-q", "--format", "json"});
  ASSERT_EQ(asJson.Status, 0) << asJson.Err;
  const json report = json::parse(asJson.Out);
  const json& findings = report["findings"];
  ASSERT_EQ(findings.size(), 10u);
  EXPECT_EQ(findings[0]["kind"], "table");
  EXPECT_EQ(findings[0]["object"], "dbo.Customers");
  EXPECT_FALSE(findings[0].contains("procedure"));
  EXPECT_EQ(findings[3]["message"], "column Who of table dbo.Audit has no description");
  EXPECT_EQ(findings[3]["line"], 9);
  EXPECT_EQ(report["coverage"]["types"]["total"], 1);
  EXPECT_EQ(report["coverage"]["columns"]["documented"], 1);
  EXPECT_EQ(report["coverage"]["overall"]["total"], 14);

  const Outcome asSarif = Run({"lint", "--source", "objects", "-q", "--format", "sarif"});
  ASSERT_EQ(asSarif.Status, 0);
  const json log = json::parse(asSarif.Out);
  const json& run = log["runs"][0];
  ASSERT_EQ(run["results"].size(), findings.size());
  for (size_t i = 0; i < findings.size(); ++i) {
    const json& result = run["results"][i];
    EXPECT_EQ(result["ruleId"], findings[i]["rule"]);
    EXPECT_EQ(run["tool"]["driver"]["rules"][result["ruleIndex"].get<size_t>()]["id"], result["ruleId"]);
    EXPECT_EQ(result["locations"][0]["physicalLocation"]["region"]["startLine"], findings[i]["line"]);
  }
}

// analyze writes the catalogue JSON to standard output, which is saved as v1.json; each diff then
// compares that file with the v2 folder.
TEST_F(TessaryCommand, DiffBetweenTwoVersionsInEveryFormat) {
  const Outcome analyze = Run({"analyze", "--source", Fixture("v1"), "--raiserror", "-q"});
  ASSERT_EQ(analyze.Status, 0) << analyze.Err;
  WriteFile(dir_ / "v1.json", analyze.Out);

  const Outcome asJson = Run({"diff", "v1.json", Fixture("v2"), "--raiserror", "-q", "--format", "json"});
  ASSERT_EQ(asJson.Status, 0) << asJson.Err;
  const json changes = json::parse(asJson.Out)["changes"];
  // Each change becomes its kind, plus " breaking" when flagged. The set drops repeats, so 19
  // distinct strings stand for the 20 changes counted in the text output.
  std::set<std::string> kinds;
  for (const auto& c : changes) kinds.insert(c["change"].get<std::string>() + (c["breaking"] ? " breaking" : ""));
  const std::set<std::string> expected = {"parameter-retyped breaking",
                                          "default-dropped breaking",
                                          "output-dropped breaking",
                                          "parameter-added breaking",
                                          "parameter-added",
                                          "parameter-removed breaking",
                                          "column-added",
                                          "column-removed breaking",
                                          "result-set-removed breaking",
                                          "error-added",
                                          "error-removed",
                                          "call-added",
                                          "call-removed",
                                          "procedure-added",
                                          "procedure-removed breaking",
                                          "parameter-moved breaking",
                                          "default-added",
                                          "default-changed",
                                          "output-added"};
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(json::parse(asJson.Out)["summary"]["breaking"], 10);

  const Outcome text = Run({"diff", "v1.json", Fixture("v2"), "--raiserror", "-q"});
  EXPECT_EQ(text.Status, 0);
  EXPECT_TRUE(Contains(text.Out, "  breaking   parameter retyped @id (int -> bigint): "));
  EXPECT_TRUE(Contains(text.Out, "20 changes: 10 breaking, 10 compatible\n"));

  // --fail-on-breaking turns breaking changes into exit status 1; without it, the text run above
  // exits 0 despite 10 breaking changes. In Markdown, dbo.Removed's section comes before
  // dbo.Added's.
  const Outcome markdown =
      Run({"diff", "v1.json", Fixture("v2"), "--raiserror", "-q", "--format", "markdown", "--fail-on-breaking"});
  EXPECT_EQ(markdown.Status, 1);
  EXPECT_TRUE(Contains(markdown.Out, "| **breaking** | parameter added | @extra |   | int | every caller"));
  EXPECT_LT(markdown.Out.find("### dbo.Removed"), markdown.Out.find("### dbo.Added"));

  // A folder and the catalogue analyze wrote for it are the same version.
  const Outcome same = Run({"diff", "v1.json", Fixture("v1"), "--raiserror", "-q", "--fail-on-breaking"});
  EXPECT_EQ(same.Status, 0) << same.Err;
  // With no change, the output is this single line, and --fail-on-breaking still exits 0.
  EXPECT_EQ(same.Out, "no interface changes\n");
}

// Tables, table types, functions, views and triggers between two versions: every change in order,
// with its class, from a catalogue file to a folder.
TEST_F(TessaryCommand, DiffOfObjectsClassesEachChange) {
  const Outcome analyze = Run({"analyze", "--source", Fixture("objects-v1"), "-q"});
  ASSERT_EQ(analyze.Status, 0) << analyze.Err;
  WriteFile(dir_ / "v1.json", analyze.Out);

  const Outcome asJson = Run({"diff", "v1.json", Fixture("objects-v2"), "-q", "--format", "json"});
  ASSERT_EQ(asJson.Status, 0) << asJson.Err;
  struct Expected {
    const char* kind;
    const char* object;
    const char* change;
    const char* subject;
    bool breaking;
  };
  // The expected changes are listed in output order, and their flags give 9 breaking and 5
  // compatible, as the text summary below repeats. Removing a trigger is compatible, while
  // removing a table is breaking.
  const std::vector<Expected> expected = {
      {"function", "dbo.Price", "return-type-changed", "", true},
      {"function", "dbo.Price", "parameter-added", "@when", true},  // calls pass DEFAULT for it
      {"function", "dbo.Recent", "function-type-changed", "", false},
      {"view", "dbo.Totals", "column-removed", "column Total", true},
      {"view", "dbo.Open", "object-added", "", false},
      {"table", "dbo.Orders", "column-retyped", "column Total", true},
      {"table", "dbo.Orders", "nullability-changed", "column Status", true},
      {"table", "dbo.Orders", "column-added", "column Channel", false},
      {"table", "dbo.Orders", "column-added", "column Customer", true},  // NOT NULL without a default
      {"table", "dbo.Orders", "column-added", "column Region", false},   // NOT NULL with a default
      {"table", "dbo.Orders", "column-removed", "column Note", true},
      {"table type", "dbo.IdList", "column-retyped", "column Id", true},
      {"trigger", "dbo.Orders_Check", "object-removed", "", false},
      {"table", "dbo.Gone", "object-removed", "", true},
  };
  const json changes = json::parse(asJson.Out)["changes"];
  ASSERT_EQ(changes.size(), expected.size()) << changes.dump(1);
  for (size_t i = 0; i < expected.size(); ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(std::string(e.object) + " " + e.change + " " + e.subject);
    EXPECT_EQ(changes[i]["kind"], e.kind);
    EXPECT_EQ(changes[i]["object"], e.object);
    EXPECT_EQ(changes[i]["change"], e.change);
    EXPECT_EQ(changes[i]["subject"], e.subject);
    EXPECT_EQ(changes[i]["breaking"], e.breaking);
    // Object changes, like object findings, never carry a procedure field.
    EXPECT_FALSE(changes[i].contains("procedure"));
  }

  const Outcome text = Run({"diff", "v1.json", Fixture("objects-v2"), "-q"});
  EXPECT_EQ(text.Status, 0);
  // The text form groups changes under a "kind name" heading and shows the old and new types in
  // parentheses after the subject.
  for (const char* line :
       {"table dbo.Orders\n  breaking   column retyped column Total (decimal(10, 2) -> decimal(12, 2)): ",
        "  breaking   nullability changed column Status (NULL -> NOT NULL): ",
        "function dbo.Price\n  breaking   return type changed (money -> decimal(12, 2)): ",
        "trigger dbo.Orders_Check\n  compatible removed: nothing calls a trigger by its name\n",
        "14 changes: 9 breaking, 5 compatible\n"})
    EXPECT_TRUE(Contains(text.Out, line)) << line << "\n" << text.Out;

  const Outcome markdown =
      Run({"diff", "v1.json", Fixture("objects-v2"), "-q", "--format", "markdown", "--fail-on-breaking"});
  EXPECT_EQ(markdown.Status, 1);
  // In Markdown, the removed table dbo.Gone comes before the added view dbo.Open, although the
  // JSON lists dbo.Open first.
  EXPECT_LT(markdown.Out.find("### table dbo.Gone"), markdown.Out.find("### view dbo.Open"));

  const Outcome same = Run({"diff", "v1.json", Fixture("objects-v1"), "-q", "--fail-on-breaking"});
  EXPECT_EQ(same.Status, 0) << same.Err;
  EXPECT_EQ(same.Out, "no interface changes\n");
}

// A side that cannot be used exits with 1 and says why: it is not JSON, it is JSON but not an
// analyze catalogue, or it is neither a file nor a folder. A missing second argument or an unknown
// format is a usage error, with status 2.
TEST_F(TessaryCommand, DiffOfUnreadableSidesSaysWhy) {
  WriteFile(dir_ / "broken.json", "{\"procedures\": [");
  WriteFile(dir_ / "other.json", "{\"tables\": []}");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;
  };
  const std::vector<Case> cases = {
      {{"diff", "broken.json", "src"}, 1, "'broken.json' is not JSON"},
      {{"diff", "other.json", "src"}, 1, "'other.json' is not a catalogue written by tessary analyze"},
      {{"diff", "missing.json", "src"}, 1, "'missing.json' is neither a catalogue file nor a source folder"},
      {{"diff", "src"}, 2, "new is required"},
      {{"diff", "src", "src", "--format", "html"}, 2, "html not in"},
  };
  for (const auto& c : cases) {
    const Outcome diff = Run(c.args);
    EXPECT_EQ(diff.Status, c.status) << c.args[1] << "\n" << diff.Err;
    EXPECT_TRUE(Contains(diff.Err, c.err)) << c.args[1] << "\n" << diff.Err;
  }
}

namespace {

// The rows of every table in the HTML, each as its cells' texts.
std::vector<std::vector<std::string>> TableRows(const std::string& html) {
  std::vector<std::vector<std::string>> rows;
  // The non-greedy "*?" ends each match at the nearest closing tag, and [\s\S] lets rows and cells
  // span lines, which "." would not.
  const std::regex row("<tr>([\\s\\S]*?)</tr>"), cell("<t[dh][^>]*>([\\s\\S]*?)</t[dh]>");
  // Header cells (th) and data cells (td) are collected alike, so a table's header row is its
  // first row.
  for (std::sregex_iterator r(html.begin(), html.end(), row), end; r != end; ++r) {
    const std::string body = (*r)[1];
    std::vector<std::string> cells;
    for (std::sregex_iterator c(body.begin(), body.end(), cell); c != end; ++c) cells.push_back((*c)[1]);
    rows.push_back(cells);
  }
  return rows;
}

}  // namespace

TEST_F(TessaryCommand, MarkdownRendersWithAGitHubFlavouredRenderer) {
  // Runs a shell check first; when the renderer is not installed, the test is skipped rather than
  // failed.
  if (std::system("command -v cmark-gfm >/dev/null 2>&1") != 0) GTEST_SKIP() << "cmark-gfm is not installed";
  const Outcome build = Run({"build", "--format", "markdown", "--source", Fixture("markdown"), "--output", "md", "-q"});
  ASSERT_EQ(build.Status, 0) << build.Err;
  EXPECT_FALSE(fs::exists(dir_ / "md" / "Project.chm"));  // no help compiler needed
  // Renders one built file to HTML in dir_, with raw HTML allowed and the table extension on, and
  // returns that HTML. Paths are put in single quotes for the shell.
  const auto render = [&](const std::string& name) {
    const std::string html = (dir_ / (name + ".html")).string();
    const std::string command =
        "cmark-gfm --unsafe --extension table --to html '" + (dir_ / "md" / name).string() + "' > '" + html + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << name;
    return ReadFile(html);
  };

  const std::string readme = render("README.md");
  const auto readmeRows = TableRows(readme);
  ASSERT_EQ(readmeRows.size(), 3u) << readme;  // head and two procedures
  // Four cells in every row show that the "|" in the procedure name and in its description did not
  // split a cell.
  for (const auto& row : readmeRows) EXPECT_EQ(row.size(), 4u) << readme;
  // The link text keeps "|", "*" and "_" literally and turns "<" and ">" into entities, while the
  // description's <b> passes through as HTML.
  EXPECT_EQ(readmeRows[1][0], "<a href=\"1_0.md\">dbo.Get|Order*_x&lt;y&gt;</a>");
  EXPECT_EQ(readmeRows[1][1], "Reads <b>one</b> order; see the | pipe.");
  EXPECT_EQ(readmeRows[1][3], "names.sql:5");
  EXPECT_EQ(readmeRows[2][0], "<a href=\"2_0.md\">dbo.Helper</a>");

  const std::string page = render("1_0.md");
  EXPECT_TRUE(Contains(page, "<h1>dbo.Get|Order*_x&lt;y&gt;</h1>")) << page;
  // No <em> means the "*" and "_" in names were escaped instead of being read as emphasis.
  EXPECT_FALSE(Contains(page, "<em>")) << page;  // no name turned into emphasis
  EXPECT_TRUE(Contains(page, "<code class=\"language-sql\">EXEC dbo.Get|Order*_x&lt;y&gt; @the_id [, @mode_x]"));
  const auto rows = TableRows(page);
  // Parameter rows must match exactly, cell by cell. The defaulted parameter shows its default,
  // "|" included, in the description cell.
  const std::vector<std::string> parameter = {"@the_id", "int", "Yes", "No", "The order id"};
  const std::vector<std::string> defaulted = {"@mode_x", "varchar(10)", "No", "No", "(Default: 'a|b')"};
  EXPECT_NE(std::find(rows.begin(), rows.end(), parameter), rows.end()) << page;
  EXPECT_NE(std::find(rows.begin(), rows.end(), defaulted), rows.end()) << page;
  EXPECT_TRUE(Contains(page, "<td>Total_*|</td>")) << page;
  EXPECT_TRUE(Contains(page, "<a href=\"2_0.md\">dbo.Helper</a>")) << page;
  EXPECT_TRUE(Contains(page, "<a href=\"README.md\">All procedures</a>")) << page;
}

// The example database in Markdown: a section per kind of object in README.md, a page per object,
// the links both ways between procedures, triggers, tables and table types, and no link to a page
// that is not there.
TEST_F(TessaryCommand, MarkdownDocumentsEveryKindOfObject) {
  if (std::system("command -v cmark-gfm >/dev/null 2>&1") != 0) GTEST_SKIP() << "cmark-gfm is not installed";
  const std::string source = std::string(TESSARY_SOURCE_DIR) + "/examples/database";
  const Outcome build = Run({"build", "--format", "markdown", "--source", source, "--output", "md", "-q"});
  ASSERT_EQ(build.Status, 0) << build.Err;
  const auto render = [&](const std::string& name) {
    const std::string html = (dir_ / (name + ".html")).string();
    const std::string command =
        "cmark-gfm --unsafe --extension table --to html '" + (dir_ / "md" / name).string() + "' > '" + html + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << name;
    return ReadFile(html);
  };
  // Captures each link's target and text. The map is keyed by text, and emplace keeps the first
  // target when a name is linked more than once.
  const std::regex link("<a href=\"([^\"]+)\">([^<]+)</a>");
  const auto links = [&](const std::string& html) {
    std::map<std::string, std::string> found;  // name -> page
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it)
      found.emplace((*it)[2].str(), (*it)[1].str());
    return found;
  };

  const std::string readme = render("README.md");
  // README has one h2 section per kind of object.
  for (const char* heading :
       {"<h2>Functions</h2>", "<h2>Views</h2>", "<h2>Triggers</h2>", "<h2>Tables</h2>", "<h2>Table types</h2>"})
    EXPECT_TRUE(Contains(readme, heading)) << heading;
  const auto pages = links(readme);
  for (const char* name : {"dbo.Orders", "dbo.OrderLineList", "dbo.OrderTotal", "dbo.OrderSummary",
                           "dbo.trOrderLines_Total", "dbo.RecalcOrderTotal"})
    ASSERT_TRUE(pages.count(name)) << name << "\n" << readme;

  struct Case {
    const char* name;
    const char* page;
    const char* section;
    const char* target;
  };
  const std::vector<Case> cases = {
      {"a table lists the procedures that change it", "dbo.Orders", "Changed by", "dbo.RecalcOrderTotal"},
      {"a procedure lists the objects it uses", "dbo.RecalcOrderTotal", "Objects used", "dbo.Orders"},
      {"a procedure lists the triggers that execute it", "dbo.RecalcOrderTotal", "Calling triggers",
       "dbo.trOrderLines_Total"},
      {"a trigger links to its table", "dbo.trOrderLines_Total", "Fires", "dbo.OrderLines"},
      {"a trigger links to the procedures it executes", "dbo.trOrderLines_Total", "Called procedures",
       "dbo.RecalcOrderTotal"},
      {"a table links the table its foreign key references", "dbo.Orders", "References (foreign keys)",
       "dbo.Customers"},
      {"a table type lists who takes it", "dbo.OrderLineList", "Used by", "dbo.AddOrderLines"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string page = render(pages.at(c.page));
    // A section runs from its h2 to the next h2, or to the end of the page. Only links inside it
    // are checked, so a target linked elsewhere on the page does not count.
    const size_t section = page.find(std::string("<h2>") + c.section + "</h2>");
    ASSERT_NE(section, std::string::npos) << page;
    const size_t next = page.find("<h2>", section + 1);
    const auto sectionLinks =
        links(page.substr(section, next == std::string::npos ? std::string::npos : next - section));
    ASSERT_TRUE(sectionLinks.count(c.target)) << page;
    // The link must lead to the same page that README gives for that object.
    EXPECT_EQ(sectionLinks.at(c.target), pages.at(c.target));
  }

  // Every link of every page leads to a page that was written.
  for (const auto& entry : fs::directory_iterator(dir_ / "md")) {
    const std::string name = entry.path().filename().string();
    // Every file in md is rendered, and each link target is checked as a path inside md.
    for (const auto& [text, target] : links(render(name)))
      EXPECT_TRUE(fs::exists(dir_ / "md" / target)) << name << " links " << text << " to " << target;
  }
}
