#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "cli/TessaryCommand.h"

using namespace tessary::test;
using nlohmann::json;

namespace {

std::string Fixture(const std::string& name) { return std::string(TESSARY_FIXTURES_DIR) + "/ci/" + name; }

// The lint fixture copied into the test's folder as db/, so settings files can be added to it.
class LintCommand : public TessaryCommand {
 protected:
  void SetUp() override {
    TessaryCommand::SetUp();
    fs::copy(Fixture("lint"), dir_ / "db", fs::copy_options::recursive);
  }
};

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

TEST_F(LintCommand, EachRuleFindsItsCaseWithItsPosition) {
  const Outcome lint = Run({"lint", "--source", "db", "-q"});
  EXPECT_EQ(lint.Status, 0) << lint.Err;
  EXPECT_EQ(lint.Out, kFindings);
}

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

TEST_F(TessaryCommand, DiffBetweenTwoVersionsInEveryFormat) {
  const Outcome analyze = Run({"analyze", "--source", Fixture("v1"), "--raiserror", "-q"});
  ASSERT_EQ(analyze.Status, 0) << analyze.Err;
  WriteFile(dir_ / "v1.json", analyze.Out);

  const Outcome asJson = Run({"diff", "v1.json", Fixture("v2"), "--raiserror", "-q", "--format", "json"});
  ASSERT_EQ(asJson.Status, 0) << asJson.Err;
  const json changes = json::parse(asJson.Out)["changes"];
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

  const Outcome markdown =
      Run({"diff", "v1.json", Fixture("v2"), "--raiserror", "-q", "--format", "markdown", "--fail-on-breaking"});
  EXPECT_EQ(markdown.Status, 1);
  EXPECT_TRUE(Contains(markdown.Out, "| **breaking** | parameter added | @extra |   | int | every caller"));
  EXPECT_LT(markdown.Out.find("### dbo.Removed"), markdown.Out.find("### dbo.Added"));

  // A folder and the catalogue analyze wrote for it are the same version.
  const Outcome same = Run({"diff", "v1.json", Fixture("v1"), "--raiserror", "-q", "--fail-on-breaking"});
  EXPECT_EQ(same.Status, 0) << same.Err;
  EXPECT_EQ(same.Out, "no interface changes\n");
}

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
  const std::regex row("<tr>([\\s\\S]*?)</tr>"), cell("<t[dh][^>]*>([\\s\\S]*?)</t[dh]>");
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
  if (std::system("command -v cmark-gfm >/dev/null 2>&1") != 0) GTEST_SKIP() << "cmark-gfm is not installed";
  const Outcome build = Run({"build", "--format", "markdown", "--source", Fixture("markdown"), "--output", "md", "-q"});
  ASSERT_EQ(build.Status, 0) << build.Err;
  EXPECT_FALSE(fs::exists(dir_ / "md" / "Project.chm"));  // no help compiler needed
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
  for (const auto& row : readmeRows) EXPECT_EQ(row.size(), 4u) << readme;
  EXPECT_EQ(readmeRows[1][0], "<a href=\"1_0.md\">dbo.Get|Order*_x&lt;y&gt;</a>");
  EXPECT_EQ(readmeRows[1][1], "Reads <b>one</b> order; see the | pipe.");
  EXPECT_EQ(readmeRows[1][3], "names.sql:5");
  EXPECT_EQ(readmeRows[2][0], "<a href=\"2_0.md\">dbo.Helper</a>");

  const std::string page = render("1_0.md");
  EXPECT_TRUE(Contains(page, "<h1>dbo.Get|Order*_x&lt;y&gt;</h1>")) << page;
  EXPECT_FALSE(Contains(page, "<em>")) << page;  // no name turned into emphasis
  EXPECT_TRUE(Contains(page, "<code class=\"language-sql\">EXEC dbo.Get|Order*_x&lt;y&gt; @the_id [, @mode_x]"));
  const auto rows = TableRows(page);
  const std::vector<std::string> parameter = {"@the_id", "int", "Yes", "No", "The order id"};
  const std::vector<std::string> defaulted = {"@mode_x", "varchar(10)", "No", "No", "(Default: 'a|b')"};
  EXPECT_NE(std::find(rows.begin(), rows.end(), parameter), rows.end()) << page;
  EXPECT_NE(std::find(rows.begin(), rows.end(), defaulted), rows.end()) << page;
  EXPECT_TRUE(Contains(page, "<td>Total_*|</td>")) << page;
  EXPECT_TRUE(Contains(page, "<a href=\"2_0.md\">dbo.Helper</a>")) << page;
  EXPECT_TRUE(Contains(page, "<a href=\"README.md\">All procedures</a>")) << page;
}
