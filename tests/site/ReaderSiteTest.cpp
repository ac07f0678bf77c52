// The site as a reader finds their way in it, on a small database of two schemas: keys between
// tables, a view, a function, procedures that call each other, and a script that defines nine
// tables without GO. Built once by the tessary command; headless Chromium then does what a reader
// does (tests/site/reader-harness.html): follows permalinks and Source links, walks the contents,
// types into the search box, looks at the drawings, and runs axe-core on the pages, in the light
// theme and the dark one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "foundation/ProcessRunner.h"
#include "foundation/VbText.h"
#include "site/Browser.h"
#include "site/BuiltSite.h"
#include "support/TestSupport.h"

namespace tessary::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An npm-installed copy of axe-core. The accessibility test skips when it is absent.
const fs::path kAxe = fs::path(TESSARY_SOURCE_DIR) / "tests" / "site" / "node_modules" / "axe-core" / "axe.min.js";

// The ids of a page, in order.
std::vector<std::string> IdsOf(const std::string& html) {
  // The leading space keeps attributes such as data-id="…" out. Duplicates are kept, so a repeated
  // id shows up in the uniqueness check.
  static const std::regex id(R"( id="([^"]*)\")");
  std::vector<std::string> ids;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), id); it != std::sregex_iterator(); ++it)
    ids.push_back((*it)[1]);
  return ids;
}

// Top-level .html files only, sorted, so both builds are walked in the same order.
std::vector<std::string> HtmlFiles(const fs::path& site) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(site))
    if (entry.path().extension() == ".html") files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

class ReaderSite : public ::testing::Test {
 protected:
  // One build serves the whole suite. pages_ maps every name of every kind to its page; a name
  // under two kinds keeps the later one.
  static void SetUpTestSuite() {
    built_ = new BuiltSite({fs::path(TESSARY_FIXTURES_DIR) / "reader-site", "Reader", {}});
    for (const auto& [kind, items] : built_->All.items()) {
      for (const auto& item : items) pages_[item["name"].get<std::string>()] = item["htmlFileName"];
    }
  }
  // Resetting the pointers to null lets a later run of the suite build the site and the reports
  // again.
  static void TearDownTestSuite() {
    delete built_;
    built_ = nullptr;
    delete light_;
    light_ = nullptr;
    delete dark_;
    dark_ = nullptr;
  }

  // Every test stops here when the build failed, showing what the build printed.
  void SetUp() override { ASSERT_TRUE(built_->Ok) << built_->Messages; }

  // An unknown name records a failure but returns a reference to a static empty string, so the
  // caller can go on.
  static const std::string& Page(const std::string& name) {
    const auto found = pages_.find(name);
    EXPECT_NE(found, pages_.end()) << name << " is not in the catalogue";
    static const std::string none;
    return found == pages_.end() ? none : found->second;
  }

  static json Input() {
    // The site URL ends in "/" so the harness can append page names to it.
    json input = {{"site", "file://" + fs::absolute(built_->Site()).string() + "/"},
                  {"axe", "file://" + kAxe.string()},
                  {"start", "default.html"}};
    input["axePages"] = {"default.html", Page("Sales.PlaceOrder"), Page("Sales.Orders"), "src-procedures.sql.html",
                         "search.html"};
    input["anchors"] = json::array();
    // Anchors go as [page, id] pairs. The sources, pagers and graphs lists send pages only; the
    // expected values stay here and are compared by index or by page in the tests.
    for (const auto& [name, id] : Anchors()) input["anchors"].push_back({Page(name), id});
    input["sources"] = json::array();
    for (const auto& [name, line] : Sources()) input["sources"].push_back(Page(name));
    input["pagers"] = json::array();
    for (const auto& [name, neighbours] : Pagers()) input["pagers"].push_back(Page(name));
    input["graphs"] = json::array();
    for (const auto& [name, heading] : Graphs()) input["graphs"].push_back(Page(name));
    input["live"] = json::array();
    for (const auto& [query, name] : LiveSearches()) input["live"].push_back({query});
    // One keyboard run, typing "order" into the search box.
    input["keyboard"] = {"order"};
    return input;
  }

  // The harness's report, light or dark, run once for all the tests that read it.
  static const json& Report(bool dark) {
    // A reference to the static pointer, so the report is stored in the theme's own slot. The
    // first caller runs Chromium and later calls reuse the cache. A null report from a browser
    // that gave none is cached as well.
    json*& report = dark ? dark_ : light_;
    if (!report) {
      report =
          new json(RunHarnessPage("reader-harness.html", Input(),
                                  dark ? std::vector<std::string>{"--force-dark-mode"} : std::vector<std::string>{}));
    }
    return *report;
  }

  // The permalinks asked for: object -> id.
  static std::vector<std::pair<std::string, std::string>> Anchors() {
    // Each pair is an object and an id expected on its page. Ids are lower case and may keep
    // non-ASCII letters, as in columns-größe.
    return {{"Sales.PlaceOrder", "parameter"},
            {"Sales.PlaceOrder", "parameter-customerid"},
            {"Sales.PlaceOrder", "called-procedures-dbo.writeaudit"},
            {"Sales.Order Lines", "columns-größe"},
            {"Sales.Order Lines", "columns-unit-price"},
            {"Sales.Order Lines", "keys-and-constraints-pk_order.lines"},
            {"Sales.Orders", "keys-and-constraints-fk_orders_customers"},
            {"Sales.OrderSummary", "data-sources-dbo.customers"}};
  }
  // Each object's Source link: the line it opens, whose text holds its CREATE.
  static std::vector<std::pair<std::string, std::string>> Sources() {
    // The second string must appear in the line the object's Source link opens.
    return {{"Sales.PlaceOrder", "CREATE PROCEDURE Sales.PlaceOrder"},
            {"dbo.WriteAudit", "CREATE PROCEDURE dbo.WriteAudit"},
            {"dbo.Customers", "CREATE TABLE dbo.Customers"},
            {"Sales.Orders", "CREATE TABLE Sales.Orders"},
            {"dbo.Jobs", "CREATE TABLE dbo.Jobs"},
            {"dbo.CustomerName", "CREATE FUNCTION dbo.CustomerName"}};
  }
  // Previous and next stay within the kind, in the contents' order (schema, then name).
  static std::vector<std::pair<std::string, std::pair<std::string, std::string>>> Pagers() {
    // An empty string means the page has no previous or next link. The test compares it with a
    // JSON null.
    return {{"dbo.WriteAudit", {"", "Sales.Bestellung prüfen"}},
            {"Sales.GetOrders", {"Sales.Bestellung prüfen", "Sales.PlaceOrder"}},
            {"Sales.PlaceOrder", {"Sales.GetOrders", ""}},
            {"Sales.Orders", {"Sales.Order Lines", ""}},
            {"Sales.OrderSummary", {"", ""}}};
  }
  // Pages that draw their neighbourhood, with the drawing's title.
  static std::vector<std::pair<std::string, std::string>> Graphs() {
    // The second string must appear in the heading above the object's drawing.
    return {{"Sales.PlaceOrder", "Call graph"},
            {"Sales.Orders", "Neighbourhood"},
            {"Sales.OrderSummary", "Uses and used by"},
            {"dbo.CustomerName", "Uses and used by"}};
  }
  // Queries typed into the sidebar's box, and the object listed first.
  static std::vector<std::pair<std::string, std::string>> LiveSearches() {
    // The report's live results come back in this order and are matched by index.
    return {{"@CustomerID", "Sales.GetOrders"},        // a parameter, written as in SQL
            {"[Sales].[Orders]", "Sales.Orders"},      // a name, bracketed
            {"\"Sales\".\"Orders\"", "Sales.Orders"},  // a name, quoted
            {"clerk", "Sales.PlaceOrder"},             // a parameter's description
            {"confirmations", "dbo.Customers"},        // a column's description
            {"PlaceOrdr", "Sales.PlaceOrder"},         // a letter missing
            {"Cusotmers", "dbo.Customers"},            // two letters swapped
            {"OrderSumary", "Sales.OrderSummary"}};
  }

  // Created in SetUpTestSuite and deleted in TearDownTestSuite.
  static BuiltSite* built_;
  static std::map<std::string, std::string> pages_;  // object name -> page
  // Reports built lazily by Report, one per theme. Null until first asked for.
  static json* light_;
  static json* dark_;
};

BuiltSite* ReaderSite::built_ = nullptr;
std::map<std::string, std::string> ReaderSite::pages_;
json* ReaderSite::light_ = nullptr;
json* ReaderSite::dark_ = nullptr;

TEST_F(ReaderSite, SectionsAndNamedRowsHavePermalinks) {
  // The build-only tests below still run without a browser.
  if (ChromiumPath().empty()) GTEST_SKIP() << "no Chromium installed (scripts/setup installs it)";
  const json& report = Report(false);
  const auto anchors = Anchors();
  // The report answers the anchors in the order they were sent.
  ASSERT_EQ(report["anchors"].size(), anchors.size());
  for (size_t i = 0; i < anchors.size(); ++i) {
    const auto& [name, id] = anchors[i];
    SCOPED_TRACE(name + " #" + id);
    const json& found = report["anchors"][i];
    // A permalink may target a section heading (h2) or a named table row (tr).
    EXPECT_TRUE(found["tag"] == "h2" || found["tag"] == "tr") << found.dump();
    EXPECT_EQ(found["permalink"], "#" + id);
  }
}

TEST_F(ReaderSite, IdsAreUniqueInEveryPageAndTheSameInTheNextBuild) {
  // A second, independent build of the same fixture in its own temporary folder, compared file by
  // file.
  const BuiltSite again({fs::path(TESSARY_FIXTURES_DIR) / "reader-site", "Reader", {}});
  ASSERT_TRUE(again.Ok) << again.Messages;
  for (const std::string& file : HtmlFiles(built_->Site())) {
    SCOPED_TRACE(file);
    const std::vector<std::string> ids = IdsOf(built_->Read(file));
    const std::set<std::string> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size()) << "an id used twice";
    // Spaces, tabs, quotes and angle brackets would break the attribute or the URL fragment.
    for (const std::string& id : ids) EXPECT_EQ(id.find_first_of(" \t\"'<>"), std::string::npos) << id;
    EXPECT_EQ(IdsOf(again.Read(file)), ids) << "ids made from names stay as they were";
  }
}

TEST_F(ReaderSite, SourceLinksOpenTheScriptAtTheObjectsLine) {
  if (ChromiumPath().empty()) GTEST_SKIP() << "no Chromium installed (scripts/setup installs it)";
  const json& report = Report(false);
  const auto sources = Sources();
  ASSERT_EQ(report["sources"].size(), sources.size());
  std::map<std::string, int> lines;  // name -> sourceLine, as analyze gives it
  // operator[] gives 0 for a name analyze did not report, so the expected link then ends in "#L0".
  for (const auto& object : built_->Named) lines[object["name"]] = object["sourceLine"];
  for (size_t i = 0; i < sources.size(); ++i) {
    const auto& [name, create] = sources[i];
    SCOPED_TRACE(name);
    const json& found = report["sources"][i];
    ASSERT_TRUE(found["link"].is_string()) << "no Source link";
    // E.g. a sourceLine of 12 requires a link ending in "#L12" and a line number shown as "L12".
    EXPECT_THAT(found["link"].get<std::string>(), ::testing::EndsWith("#L" + std::to_string(lines[name])));
    EXPECT_EQ(found["number"], "L" + std::to_string(lines[name])) << "the line is there";
    EXPECT_THAT(found["line"].get<std::string>(), ::testing::HasSubstr(create));
  }
}

TEST_F(ReaderSite, OneSourcePagePerScriptLinkingEveryCataloguedName) {
  std::vector<std::string> sources;
  for (const std::string& file : HtmlFiles(built_->Site())) {
    // Source pages are named either "src-<script>.html" or "…_src.html".
    if (file.rfind("src-", 0) == 0 || file.find("_src.html") != std::string::npos) sources.push_back(file);
  }
  // In sorted order, because HtmlFiles sorts: one page per script of the fixture.
  EXPECT_THAT(sources, ElementsAre("src-procedures.sql.html", "src-schema.sql.html", "src-views.sql.html"));
  // The view's script names tables of both schemas and defines a function; the procedures' script
  // names a table and procedures.
  struct Case {
    const char* script;
    std::vector<std::string> linked;
  };
  const Case cases[] = {
      {"src-views.sql.html", {"dbo.Customers", "Sales.Orders", "Sales.Order Lines", "Sales.OrderSummary"}},
      {"src-procedures.sql.html", {"Sales.Orders", "dbo.WriteAudit", "Sales.GetOrders", "dbo.AuditLog"}},
      {"src-schema.sql.html", {"dbo.Customers", "Sales.Orders", "dbo.Jobs"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string html = built_->Read(c.script);
    for (const std::string& name : c.linked)
      EXPECT_NE(html.find("href=\"" + Page(name) + "\""), std::string::npos) << name << " is not linked";
    const std::vector<std::string> ids = IdsOf(html);
    ASSERT_FALSE(ids.empty());
    // The first id on each source page must be "main".
    EXPECT_EQ(ids.front(), "main");
  }
  // Nine tables in one batch: each line of the script is on the page once.
  const std::string script = ReadFile(fs::path(TESSARY_FIXTURES_DIR) / "reader-site" / "schema.sql");
  const std::string page = built_->Read("src-schema.sql.html");
  // Splitting on the line-anchor opening gives one more piece than there are anchors. Their count
  // must equal the script's newlines, e.g. 40 newlines give 40 anchors, even though the nine
  // tables share one batch.
  EXPECT_EQ(vb::Split(page, "<i id=\"L").size() - 1,
            static_cast<size_t>(std::count(script.begin(), script.end(), '\n')));
}

TEST_F(ReaderSite, ContentsHasAKindPerNodeEachBySchema) {
  if (ChromiumPath().empty()) GTEST_SKIP() << "no Chromium installed (scripts/setup installs it)";
  const json& start = Report(false)["start"];
  ASSERT_TRUE(start.is_object());
  std::vector<std::string> names;
  for (const auto& node : start["nodes"]) {
    names.push_back(node["name"]);
    // A summary element must not contain a link.
    EXPECT_EQ(node["linksInSummary"], 0) << node["name"] << ": a link inside a summary element";
  }
  EXPECT_THAT(names, ElementsAre("Procedures", "Functions", "Views", "Tables", "Categories", "Schema diagrams"));
  for (const auto& node : start["nodes"]) {
    if (node["name"] == "Procedures" || node["name"] == "Tables") {
      EXPECT_EQ(node["schemas"], json::parse(R"(["dbo","Sales"])")) << node["name"];
    }
  }
  // The help file's contents: the same kinds, by schema, with the categories as a branch.
  const std::string hhc = built_->Read("Reader.chm.hhc");
  size_t at = 0;
  // Each search starts at the previous hit, which enforces the order. After a miss it restarts at
  // 0, so later entries are still checked.
  for (const char* entry : {"\"Procedures\"", "\"dbo\"", "\"Sales\"", "\"Functions\"", "\"Views\"", "\"Tables\"",
                            "\"Categories\"", "\"Modifies data\""}) {
    at = hhc.find(entry, at);
    EXPECT_NE(at, std::string::npos) << entry << " missing or out of order";
    if (at == std::string::npos) at = 0;
  }
  // The contents point into the procedures list at the Sales schema's anchor, whose id is lower
  // case.
  EXPECT_NE(hhc.find("procedures.html#schema-sales"), std::string::npos);
}

TEST_F(ReaderSite, PreviousAndNextStayWithinAKind) {
  if (ChromiumPath().empty()) GTEST_SKIP() << "no Chromium installed (scripts/setup installs it)";
  const json& pagers = Report(false)["pagers"];
  for (const auto& [name, expected] : Pagers()) {
    SCOPED_TRACE(name);
    // The report keys pagers by page. Element 0 is the previous link and element 1 the next.
    const json& found = pagers[Page(name)];
    ASSERT_TRUE(found.is_array());
    EXPECT_EQ(found[0], expected.first.empty() ? json(nullptr) : json(Page(expected.first)));
    EXPECT_EQ(found[1], expected.second.empty() ? json(nullptr) : json(Page(expected.second)));
  }
}

TEST_F(ReaderSite, ListsShowDescriptionsAndTheIndexSortsWithoutSchemas) {
  const std::string procedures = built_->Read("procedures.html");
  const size_t entry = procedures.find(">Sales.PlaceOrder</a>");
  ASSERT_NE(entry, std::string::npos);
  // The first "Places an order" on the page must be the one after the entry, so the description
  // stands beside its link and nowhere earlier.
  EXPECT_EQ(procedures.find("Places an order and notes it in the audit log.", entry),
            procedures.find("Places an order"))
      << "the description stands beside its entry";
  EXPECT_NE(procedures.find("id=\"schema-sales\""), std::string::npos) << "the list is grouped by schema";
  EXPECT_NE(built_->Read("Modifies data_at.html").find("Writes one line to the audit log."), std::string::npos);

  const std::string index = built_->Read("keywords.html");
  std::vector<size_t> at;
  for (const char* name : {">AuditLog<", ">Bestellung prüfen<", ">CustomerName<", ">Customers<", ">GetOrders<",
                           ">Jobs<", ">Order Lines<", ">Orders<", ">OrderSummary<", ">PlaceOrder<", ">WriteAudit<"}) {
    // A missing name gives npos, which also breaks the sorted check below unless it is last.
    at.push_back(index.find(name));
    EXPECT_NE(at.back(), std::string::npos) << name;
  }
  // The positions must rise in the order listed, which is alphabetical by the name without its
  // schema.
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << "A to Z by the name without its schema";
  EXPECT_NE(index.find(">PlaceOrder</a> <span class=\"tsKind\">Sales &middot; procedure</span>"), std::string::npos);
}

TEST_F(ReaderSite, TheStartPageIsAnOverview) {
  if (ChromiumPath().empty()) GTEST_SKIP() << "no Chromium installed (scripts/setup installs it)";
  const json& start = Report(false)["start"];
  ASSERT_TRUE(start.is_object());
  // 15 is the object count of the fixture across its two schemas.
  EXPECT_THAT(start["text"].get<std::string>(), ::testing::HasSubstr("Reader: 15 objects in 2 schemas"));
  EXPECT_THAT(start["headings"], ElementsAre("Contents", "Schema diagrams"));
  EXPECT_TRUE(start["searchBox"].get<bool>());
  const std::set<std::string> links(start["links"].begin(), start["links"].end());
  for (const char* page :
       {"procedures.html", "tables.html", "views.html", "functions.html", "schema-dbo.html", "schema-Sales.html"}) {
    EXPECT_TRUE(links.count(page)) << page;
  }
}

TEST_F(ReaderSite, SearchAnswersAsTheReaderTypes) {
  if (ChromiumPath().empty()) GTEST_SKIP() << "no Chromium installed (scripts/setup installs it)";
  const json& report = Report(false);
  const auto searches = LiveSearches();
  ASSERT_EQ(report["live"].size(), searches.size());
  for (size_t i = 0; i < searches.size(); ++i) {
    const auto& [query, name] = searches[i];
    SCOPED_TRACE(query);
    const json& found = report["live"][i];
    EXPECT_TRUE(found["shown"].get<bool>()) << "results under the box";
    EXPECT_EQ(found["first"], Page(name));
    EXPECT_EQ(found["page"], "default.html") << "no new page";
  }
  ASSERT_EQ(report["keyboard"].size(), 1u);
  const json& keys = report["keyboard"][0];
  // The keyboard run presses the down arrow twice and then Enter.
  EXPECT_EQ(keys["active"], "tsLive1") << "two arrows down: the second result";
  EXPECT_TRUE(keys["second"].is_string());
  EXPECT_EQ(keys["opened"], keys["second"]) << "Enter opens it";
}

TEST_F(ReaderSite, DrawingsStandOnThePagesAndFitTheColumn) {
  if (ChromiumPath().empty()) GTEST_SKIP() << "no Chromium installed (scripts/setup installs it)";
  const json& graphs = Report(false)["graphs"];
  for (const auto& [name, heading] : Graphs()) {
    SCOPED_TRACE(name);
    const json& found = graphs[Page(name)];
    ASSERT_TRUE(found.is_object()) << "no drawing";
    EXPECT_TRUE(fs::exists(built_->Site() / found["file"].get<std::string>()));
    // The drawing's rendered width must not exceed the width of the column it sits in.
    EXPECT_LE(found["width"].get<double>(), found["column"].get<double>());
    EXPECT_EQ(found["role"], "img");
    EXPECT_THAT(found["label"].get<std::string>(), ::testing::HasSubstr(name));
    EXPECT_THAT(found["heading"].get<std::string>(), ::testing::HasSubstr(heading));
  }
}

TEST_F(ReaderSite, EachSchemaHasItsDiagramWithUnkeyedTablesInAGrid) {
  // dbo's seven tables: no key joins them within the schema. Side by side in rows, not one column.
  const std::string svg = built_->Read("schema_dbo.svg");
  // Captures the x and y of each centred label. Distinct x values count columns of boxes and
  // distinct y values count lines of text.
  static const std::regex text(R"re(<text text-anchor="middle" x="([0-9.-]+)" y="([0-9.-]+)")re");
  std::set<std::string> xs, ys;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it) {
    xs.insert((*it)[1]);
    ys.insert((*it)[2]);
  }
  // At least three columns shows the seven unkeyed tables set side by side rather than stacked.
  EXPECT_GE(xs.size(), 3u) << "columns";
  EXPECT_LE(ys.size(), 5u) << "rows (a table's key columns add a line of text)";
  const std::string sales = built_->Read("schema-Sales.html");
  EXPECT_NE(sales.find("data=\"schema_Sales.svg\""), std::string::npos);
  EXPECT_NE(sales.find("role=\"img\""), std::string::npos);
}

TEST_F(ReaderSite, NoSeriousAccessibilityFindingInEitherTheme) {
  if (ChromiumPath().empty()) GTEST_SKIP() << "no Chromium installed (scripts/setup installs it)";
  if (!fs::exists(kAxe)) GTEST_SKIP() << "axe-core is not installed (scripts/setup installs it with npm ci)";
  // Light first, then dark. Each theme's report is built on its first use and then cached.
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const json& report = Report(dark);
    ASSERT_FALSE(report.is_null());
    // One axe entry per page sent in axePages.
    ASSERT_EQ(report["axe"].size(), Input()["axePages"].size());
    for (const auto& [page, findings] : report["axe"].items()) EXPECT_THAT(findings, IsEmpty()) << page;
    EXPECT_THAT(report["errors"], IsEmpty()) << "script errors";
    const json& start = report["start"];
    EXPECT_TRUE(start["skipFirst"].get<bool>()) << "the skip link comes first";
    EXPECT_EQ(start["main"], 1);
  }
  const std::string lightBackground = Report(false)["start"]["background"];
  const std::string darkBackground = Report(true)["start"]["background"];
  EXPECT_NE(lightBackground, darkBackground) << "the dark theme follows the reader's system";
  // The exact background the dark theme must show.
  EXPECT_EQ(darkBackground, "rgb(13, 17, 23)");
}

TEST_F(ReaderSite, TheHelpFileHoldsEveryTopicOfItsContentsAndIndex) {
  // The test skips when chmls is not on the path.
  if (FindOnPath("chmls").empty()) GTEST_SKIP() << "no chmls (fp-utils)";
  const ProcessResult run =
      CurrentProcessRunner().RunAndWait({"chmls", "-n", "list", (built_->Site() / "Reader.chm").string()}, "", {});
  ASSERT_TRUE(run.Started) << run.ErrorText;
  std::set<std::string> inside;
  // Lines beginning with '/' are stored files. The slash is dropped to match the relative names in
  // the sitemaps.
  for (const auto& line : vb::Split(run.Output, "\n"))
    if (!line.empty() && line[0] == '/') inside.insert(line.substr(1));
  // The capture stops at '#', so an entry pointing at a fragment is checked by its file alone.
  static const std::regex local(R"re(name="Local" value="([^"#]*))re");
  for (const char* sitemap : {"Reader.chm.hhc", "Reader.chm.hhk"}) {
    const std::string text = built_->Read(sitemap);
    size_t entries = 0;
    // Each Local entry of the contents and the index must name a file stored in the compiled help
    // file.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), local); it != std::sregex_iterator(); ++it, ++entries)
      EXPECT_TRUE(inside.count((*it)[1])) << sitemap << ": " << (*it)[1];
    // 15 is the fixture's object count, so each sitemap needs at least one entry per object.
    EXPECT_GE(entries, 15u) << sitemap << ": every object has an entry";
  }
  // These pages must be compiled in too: a source page, a diagram page and two summary pages.
  for (const char* page : {"src-schema.sql.html", "schema-dbo.html", "categories.html", "procedures.html"})
    EXPECT_TRUE(inside.count(page)) << page;
}

}  // namespace
}  // namespace tessary::test
