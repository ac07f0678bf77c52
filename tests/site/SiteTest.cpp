// The generated site as a reader meets it: tessary builds a project, the link checker reads every
// page, and headless Chromium opens every page, runs the searches and follows a call graph.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "foundation/ProcessRunner.h"
#include "foundation/VbText.h"
#include "site/Browser.h"
#include "site/BuiltSite.h"
#include "site/SiteChecks.h"
#include "support/Corpus.h"
#include "support/TestSupport.h"

namespace tessary::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::IsEmpty;

// The site's own script files, passed as the allowed list to ForeignScripts.
const std::vector<std::string> kSiteScripts = {"doc.js", "site-data.js", "site.js", "search-index.js"};

// Top-level files of the folder whose extension, dot included, is in the set, sorted by name.
std::vector<std::string> FilesWith(const fs::path& site, const std::set<std::string>& extensions) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(site)) {
    if (extensions.count(entry.path().extension().string())) files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A procedure with callers and callees of the catalogue, and the pages of both.
struct GraphCase {
  // The procedure page whose call graph the browser opens; empty when no procedure qualifies.
  std::string Page;
  // One caller page and one callee page that the shown graph must link to.
  std::set<std::string> Expected;
};

// Takes the first procedure in catalogue order with at least one caller and one callee that has a
// non-empty indexKey; callees with an empty key are skipped. Because sets are ordered, the
// expected pages are the alphabetically first caller and callee. With no such procedure it returns
// an empty GraphCase, and the graph check is skipped.
GraphCase ProcedureWithCallersAndCallees(const json& catalogue) {
  for (const auto& proc : catalogue) {
    std::set<std::string> callers, callees;
    for (const auto& link : proc["callingProcedures"]) callers.insert(link["indexKey"].get<std::string>() + ".html");
    for (const auto& link : proc["calledProcedures"]) {
      if (!link["indexKey"].get<std::string>().empty()) callees.insert(link["indexKey"].get<std::string>() + ".html");
    }
    if (callers.empty() || callees.empty()) continue;
    GraphCase graph{proc["htmlFileName"], {*callers.begin(), *callees.begin()}};
    return graph;
  }
  return {};
}

// The files a reader reaches from default.html by following links: the sidebar's (the same on
// every page) and each page's own.
std::set<std::string> Reachable(const json& report) {
  // Breadth-first walk from default.html; the sidebar's files are reachable from any page, so they
  // are seeded straight away. A page with no entry under "links" adds nothing.
  std::set<std::string> seen = {"default.html"};
  std::deque<std::string> next = {"default.html"};
  for (const auto& file : report["sidebar"]) {
    if (seen.insert(file).second) next.push_back(file);
  }
  while (!next.empty()) {
    const std::string page = next.front();
    next.pop_front();
    if (!report["links"].contains(page)) continue;
    for (const auto& file : report["links"][page]) {
      if (seen.insert(file).second) next.push_back(file);
    }
  }
  return seen;
}

// The link and script checks run before the Chromium test, so they still run on a machine without
// a browser. An ASSERT here ends only this helper, not the calling test.
void ExpectWorkingSite(const BuiltSite& built) {
  ASSERT_TRUE(built.Ok) << built.Messages;
  ASSERT_TRUE(built.Catalogue.is_array()) << "analyze gave no catalogue";
  EXPECT_THAT(BrokenLinks(built.Site()), IsEmpty());
  EXPECT_THAT(ForeignScripts(built.Site(), kSiteScripts), IsEmpty());
  if (ChromiumPath().empty()) GTEST_SKIP() << "no Chromium installed (scripts/setup installs it)";

  HarnessInput input;
  input.Pages = FilesWith(built.Site(), {".html"});
  // A spread sample of a large catalogue checks the ranking as well as every name would, in less time.
  const size_t step = std::max<size_t>(1, built.Named.size() / 300);
  // A name that a procedure shares with a type or table leads to the procedure first.
  std::map<std::string, std::string> procedurePages;
  // Keyed by lowercased name, so a search matches a procedure whatever the case of the letters;
  // when two procedures share a name, the later one in the catalogue wins.
  for (const auto& proc : built.Catalogue) procedurePages[vb::LCase(proc["name"].get<std::string>())] = proc["htmlFileName"];
  // With 900 names the step is 3, giving 300 searches; below 600 names the step is 1 and every
  // name is searched.
  for (size_t i = 0; i < built.Named.size(); i += step) {
    const std::string name = built.Named[i]["name"];
    const auto procedure = procedurePages.find(vb::LCase(name));
    input.Searches.push_back({name, procedure != procedurePages.end() ? procedure->second
                                                                      : built.Named[i]["htmlFileName"].get<std::string>()});
  }
  const GraphCase graph = ProcedureWithCallersAndCallees(built.Catalogue);
  input.GraphPage = graph.Page;
  // A null report means the harness produced nothing, so the checks below would be meaningless.
  const json report = RunHarness(built.Site(), input);
  ASSERT_FALSE(report.is_null());

  EXPECT_THAT(report["noSidebar"], IsEmpty()) << "pages without the sidebar";
  EXPECT_THAT(report["noCurrent"], IsEmpty()) << "pages whose sidebar does not show where the reader is";
  EXPECT_THAT(report["unsafe"], IsEmpty()) << "event handlers or script links in a page";
  EXPECT_THAT(report["pwned"], IsEmpty()) << "author text that ran as script";

  const std::set<std::string> reachable = Reachable(report);
  std::vector<std::string> unreachable;
  for (const std::string& file : FilesWith(built.Site(), {".html", ".svg"})) {
    // index.html is the start page again, for web servers that open index.html.
    if (!reachable.count(file) && file != "index.html") unreachable.push_back(file);
  }
  EXPECT_THAT(unreachable, IsEmpty()) << "pages no link leads to from default.html";

  std::vector<std::string> missed;
  for (const auto& search : report["searches"]) {
    // An entry whose second and third elements differ is a miss and is reported whole, as its JSON
    // text.
    if (search[1] != search[2]) missed.push_back(search.dump());
  }
  EXPECT_THAT(missed, IsEmpty()) << "searches for a name that do not list its page first";

  // Skipped when no procedure has both callers and callees.
  if (!graph.Page.empty()) {
    SCOPED_TRACE("call graph of " + graph.Page);
    ASSERT_TRUE(report["graph"]["shown"].get<bool>());
    const std::set<std::string> linked(report["graph"]["links"].begin(), report["graph"]["links"].end());
    for (const std::string& page : graph.Expected) EXPECT_TRUE(linked.count(page)) << page;
  }
}

TEST(Site, TheExampleProjectIsASite) {
  const BuiltSite built({fs::path(TESSARY_SOURCE_DIR) / "examples", "Orders", {}});
  ExpectWorkingSite(built);
}

TEST(Site, AuthorTextStaysText) {
  // Built with --extended-properties; since ExpectWorkingSite's asserts end only that helper, the
  // ASSERT below stops this test before it reads any page.
  const BuiltSite built({fs::path(TESSARY_FIXTURES_DIR) / "site", "Fixture", {"--extended-properties"}});
  ExpectWorkingSite(built);
  ASSERT_TRUE(built.Ok);
  // ReadOrder (1_0) has a caller (Nightly), a callee (Audit, 2_0) and one outside (dbo.Outside).
  EXPECT_EQ(ProcedureWithCallersAndCallees(built.Catalogue).Page, "1_0.html");

  const std::string example = built.Read("2_0.html_EX.html");
  // Markup in an example or a source file must show up escaped, not as live tags.
  EXPECT_NE(example.find("&lt;Orders&gt;"), std::string::npos) << "an example is SQL, shown as text";
  EXPECT_NE(example.find("as it is&lt;script&gt;"), std::string::npos);
  EXPECT_NE(example.find(" <br><font color='teal'>-- returns"), std::string::npos) << "an example keeps its lines";
  const std::string source = built.Read("src-hostile.sql.html");
  EXPECT_NE(source.find("<title>hostile.sql - Source Code</title>"), std::string::npos);
  EXPECT_NE(source.find("<a class='clsLink' href=\"2_0.html\">dbo.Audit</a>"), std::string::npos)
      << "the source links the procedures it calls";
  EXPECT_NE(source.find("a&amp;b"), std::string::npos);
  // A file name with a blank must be linked in its percent-encoded form.
  EXPECT_NE(built.Read("1_0.html").find("href=\"Returns%20data_at.html\""), std::string::npos)
      << "links to summary pages are percent-encoded";
  EXPECT_TRUE(fs::exists(built.Site() / "Month_end_at.html"));
  // Group names with '#' or '%' are refused, and the refusal must appear in the messages.
  for (const char* refused : {"[Bad#Group]", "[Half%;off]"}) {
    EXPECT_NE(built.Messages.find(refused), std::string::npos) << "a refused group is said on stderr: " << refused;
  }
}

TEST(Site, TheTwoSchemaFixtureIsASite) {
  const BuiltSite built({fs::path(TESSARY_FIXTURES_DIR) / "reader-site", "Reader", {}});
  ExpectWorkingSite(built);
}

TEST(Site, NoSiteGivesThePagesAlone) {
  // With --no-site the site's scripts, search pages and graphs must be absent, yet the pages alone
  // still have no broken links.
  const BuiltSite built({fs::path(TESSARY_SOURCE_DIR) / "examples", "Orders", {"--no-site"}});
  ASSERT_TRUE(built.Ok) << built.Messages;
  for (const char* file :
       {"site-data.js", "site.js", "search.html", "keywords.html", "index.html", "2_0.html_calls.svg"}) {
    EXPECT_FALSE(fs::exists(built.Site() / file)) << file;
  }
  EXPECT_EQ(built.Read("1_0.html").find("site.js"), std::string::npos);
  EXPECT_THAT(BrokenLinks(built.Site()), IsEmpty());
}

TEST(Site, TheCorpusTsqltFolderIsASite) {
  // Skipped when the corpus is not present.
  TESSARY_REQUIRE_CORPUS();
  const BuiltSite built({CorpusFolder() / "tsqlt", "tSQLt", {"--recurse"}});
  ExpectWorkingSite(built);
}

}  // namespace
}  // namespace tessary::test
