// The database project of examples/database, documented end to end: the catalogue's arrays of
// every kind, a page per object, and every link between objects and procedures made both ways.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "cli/TessaryCommand.h"
#include "site/SiteChecks.h"

namespace fs = std::filesystem;
using namespace tessary::test;
using nlohmann::json;

namespace {

// The example's sources, analyzed and built in place by the tests below.
const std::string kDatabase = std::string(TESSARY_SOURCE_DIR) + "/examples/database";

// Duplicates collapse into one name, so the comparisons below ignore order and repeats. at()
// throws when an item has no "name".
std::set<std::string> NamesOf(const json& list) {
  std::set<std::string> names;
  for (const auto& item : list) names.insert(item.at("name").get<std::string>());
  return names;
}

// Every object and procedure of the catalogue: name -> page.
std::map<std::string, std::string> Pages(const json& catalogue) {
  // at() needs all six arrays in the catalogue. A name found under two kinds keeps the page of the
  // later kind.
  std::map<std::string, std::string> pages;
  for (const char* kind : {"procedures", "functions", "views", "triggers", "tables", "tableTypes"})
    for (const auto& item : catalogue.at(kind)) pages[item.at("name")] = item.at("htmlFileName");
  return pages;
}

// Only an exact double-quoted href counts. A link carrying a fragment, such as "x.html#y", does
// not match "x.html".
bool LinksTo(const std::string& page, const std::string& file) { return Contains(page, "href=\"" + file + "\""); }

}  // namespace

TEST_F(TessaryCommand, TheDatabaseExampleHasEveryKind) {
  // --extended-properties brings in the descriptions checked for dbo.Products below.
  const Outcome analyzed = Run({"analyze", "--source", kDatabase, "--extended-properties", "--quiet"});
  ASSERT_EQ(analyzed.Status, 0) << analyzed.Err;
  const json doc = json::parse(analyzed.Out);
  struct Case {
    const char* array;
    std::set<std::string> names;
  };
  const Case cases[] = {
      {"procedures", {"dbo.RecalcOrderTotal", "dbo.AddOrderLines", "dbo.GetCustomerOrders"}},
      {"functions", {"dbo.OrderTotal", "dbo.CustomerOrders", "dbo.ProductsOrderedSince", "dbo.IsValidEmail"}},
      {"views", {"dbo.OrderSummary"}},
      {"triggers", {"dbo.trOrderLines_Total", "dbo.trOrderSummary_Insert", "trNoDrop"}},
      {"tables", {"dbo.Customers", "dbo.Products", "dbo.Orders", "dbo.OrderLines"}},
      {"tableTypes", {"dbo.OrderLineList"}},
  };
  // Each array is compared as a set of names, so a missing or extra object of any kind fails with
  // the array's name.
  for (const auto& c : cases) EXPECT_EQ(NamesOf(doc.at(c.array)), c.names) << c.array;

  std::set<std::string> functionTypes;
  // The set must equal these four, so each function type occurs at least once and no other type
  // occurs.
  for (const auto& fn : doc["functions"]) functionTypes.insert(fn["functionType"].get<std::string>());
  EXPECT_EQ(functionTypes,
            (std::set<std::string>{"Scalar", "Inline table-valued", "Multi-statement table-valued", "CLR"}));

  // Points into doc, which is const and outlives the checks below.
  const json* lines = nullptr;
  for (const auto& t : doc["tables"])
    if (t["name"] == "dbo.OrderLines") lines = &t;
  ASSERT_TRUE(lines);
  EXPECT_EQ(NamesOf((*lines)["references"]), (std::set<std::string>{"dbo.Orders", "dbo.Products"}));
  EXPECT_EQ(NamesOf((*lines)["triggers"]), std::set<std::string>{"dbo.trOrderLines_Total"});
  EXPECT_EQ(NamesOf((*lines)["changedBy"]), std::set<std::string>{"dbo.AddOrderLines"});
  EXPECT_EQ(NamesOf((*lines)["readBy"]), (std::set<std::string>{"dbo.OrderTotal", "dbo.ProductsOrderedSince"}));
  for (const auto& t : doc["tables"]) {
    if (t["name"] != "dbo.Products") continue;
    EXPECT_EQ(t["description"], "What can be ordered, with its current price.");  // the tag wins
    // Index 2 is the third column of dbo.Products.
    EXPECT_EQ(t["columns"][2]["description"], "Price per unit, before tax.");
  }

  // Documenting procedures only leaves the procedures as they were and the other arrays empty.
  const Outcome procedures =
      Run({"analyze", "--source", kDatabase, "--extended-properties", "--objects", "procedures", "--quiet"});
  const json only = json::parse(procedures.Out);
  // The procedures must come out identical to the full run, not merely have the same names.
  EXPECT_EQ(only["procedures"], doc["procedures"]);
  for (const char* kind : {"functions", "views", "triggers", "tables", "tableTypes"}) EXPECT_TRUE(only[kind].empty());
}

TEST_F(TessaryCommand, TheDatabaseExamplePagesLinkBothWays) {
  const Outcome analyzed = Run({"analyze", "--source", kDatabase, "--extended-properties", "--quiet"});
  ASSERT_EQ(analyzed.Status, 0) << analyzed.Err;
  const json doc = json::parse(analyzed.Out);
  // The site is written under the fixture's folder, read back as dir_ / "site".
  const Outcome built = Run({"build", "--source", kDatabase, "--extended-properties", "--include-source", "--output",
                             "site", "--name", "Database", "--quiet"});
  ASSERT_EQ(built.Status, 0) << built.Err;
  const fs::path site = dir_ / "site";
  const auto pages = Pages(doc);
  // Each catalogued object needs its page file on disk, whatever its kind.
  for (const auto& [name, file] : pages) EXPECT_TRUE(fs::exists(site / file)) << name << ": " << file;
  EXPECT_EQ(BrokenLinks(site), std::vector<std::string>{});

  // Each link the catalogue names is on the page, and the page it names links back.
  struct Way {
    const char* kind;
    const char* forward;
    const char* back;  // the list on the other side that names this object again
  };
  // Each entry names a kind and the list whose members must be linked from the object's page.
  const Way ways[] = {{"tables", "readBy", nullptr},
                      {"tables", "changedBy", nullptr},
                      {"tables", "references", "referencedBy"},
                      {"tables", "triggers", nullptr},
                      {"views", "readBy", nullptr},
                      {"functions", "usesObjects", "readBy"},
                      {"views", "usesObjects", "readBy"},
                      {"triggers", "callsProcedures", nullptr},
                      {"tableTypes", "usedBy", nullptr}};
  size_t checked = 0;
  // Each pair is checked both ways: the object's page links to the other object's page, and that
  // page links back by htmlFileName.
  for (const auto& way : ways) {
    for (const auto& object : doc[way.kind]) {
      // Read once per object and reused for every link in its list.
      const std::string page = ReadFile(site / object["htmlFileName"].get<std::string>());
      for (const auto& link : object[way.forward]) {
        SCOPED_TRACE(object["name"].get<std::string>() + " " + way.forward + " " + link["name"].get<std::string>());
        // at() throws when a linked name is not a catalogued object, which fails the test.
        const std::string other = pages.at(link["name"]);
        EXPECT_TRUE(LinksTo(page, other));
        EXPECT_TRUE(LinksTo(ReadFile(site / other), object["htmlFileName"].get<std::string>()));
        ++checked;
      }
    }
  }
  // A floor on the count, so the loop cannot pass just because the lists came out empty.
  EXPECT_GT(checked, 15u);
  // The tables' summary page leads to the schema's page, which shows its drawing: a box per table
  // linked to its page, an arrow per foreign key.
  EXPECT_TRUE(Contains(ReadFile(site / "tables.html"), "href=\"schema-dbo.html\""));
  EXPECT_TRUE(Contains(ReadFile(site / "schema-dbo.html"), "data=\"schema_dbo.svg\""));
  const std::string diagram = ReadFile(site / "schema_dbo.svg");
  size_t foreignKeys = 0;
  for (const auto& table : doc["tables"]) {
    // The diagram must link a box to every table's page.
    EXPECT_TRUE(Contains(diagram, "href=\"" + table["htmlFileName"].get<std::string>() + "\""))
        << table["name"].get<std::string>();
    // Only keys whose type is exactly "Foreign key" count toward the arrows.
    for (const auto& key : table["keys"]) foreignKeys += key["type"] == "Foreign key" ? 1 : 0;
  }
  size_t edges = 0;
  // Counts each occurrence of class="edge" in the SVG text. Each search restarts one character
  // past the previous hit.
  for (size_t at = diagram.find("class=\"edge\""); at != std::string::npos; at = diagram.find("class=\"edge\"", at + 1))
    ++edges;
  EXPECT_EQ(edges, foreignKeys);
  // The example defines three foreign keys, so a diagram with both counts at zero still fails.
  EXPECT_EQ(foreignKeys, 3u);

  // Each kind's summary page lists every object of the kind.
  const std::pair<const char*, const char*> summaries[] = {{"functions", "functions.html"},
                                                           {"views", "views.html"},
                                                           {"triggers", "triggers.html"},
                                                           {"tables", "tables.html"},
                                                           {"tableTypes", "table-types.html"}};
  for (const auto& [kind, summary] : summaries) {
    const std::string page = ReadFile(site / summary);
    for (const auto& object : doc[kind])
      EXPECT_TRUE(LinksTo(page, object["htmlFileName"].get<std::string>())) << summary << ": " << object["name"];
  }

  // The procedure a trigger executes lists it under calling triggers.
  const std::string recalc = ReadFile(site / pages.at("dbo.RecalcOrderTotal"));
  EXPECT_TRUE(Contains(recalc, "Calling triggers"));
  // The trigger that executes dbo.RecalcOrderTotal must be linked from the procedure's page.
  EXPECT_TRUE(LinksTo(recalc, pages.at("dbo.trOrderLines_Total")));
}

// An author's group named like a kind ("Tables", "Views") keeps its own summary page beside the
// kind's: each lists its own members and is what the contents, the help project and the site's
// tree point to.
TEST_F(TessaryCommand, GroupsNamedLikeAKindKeepTheirOwnPage) {
  // The ini file declares the groups Tables and Views. The procedure's leading comment puts it in
  // both. The table and the view belong to neither group.
  fs::create_directories(dir_ / "db");
  WriteFile(dir_ / "db" / "Tessary.ini", "##AT Tables ^^ Loads the tables.\r\n##AT Views ^^ Reads the views.\r\n");
  WriteFile(
      dir_ / "db" / "schema.sql",
      "CREATE TABLE dbo.Orders (Id int)\r\nGO\r\nCREATE VIEW dbo.OrderIds AS SELECT Id FROM dbo.Orders\r\nGO\r\n"
      "-- ##AT Tables\r\n-- ##AT Views\r\nCREATE PROCEDURE dbo.LoadOrders AS SELECT Id FROM dbo.OrderIds\r\nGO\r\n");
  const Outcome analyzed = Run({"analyze", "--source", "db", "--quiet"});
  ASSERT_EQ(analyzed.Status, 0) << analyzed.Err;
  const json doc = json::parse(analyzed.Out);
  const Outcome built = Run({"build", "--source", "db", "--output", "site", "--name", "Shop", "--quiet"});
  ASSERT_EQ(built.Status, 0) << built.Err;
  const fs::path site = dir_ / "site";
  const auto pages = Pages(doc);
  const std::string procedure = pages.at("dbo.LoadOrders");
  const std::string contents = ReadFile(site / "Shop.chm.hhc");
  const std::string project = ReadFile(site / "Shop.hhp");
  const std::string data = ReadFile(site / "site-data.js");
  struct Case {
    const char* kind;
    const char* object;
    const char* kindPage;
  };
  // For each kind, the kind's page lists the object and not the procedure. The group's page does
  // the reverse.
  for (const Case& c : {Case{"Tables", "dbo.Orders", "tables.html"}, Case{"Views", "dbo.OrderIds", "views.html"}}) {
    SCOPED_TRACE(c.kind);
    // A group's page is its name plus "_at.html", e.g. "Tables_at.html", so it cannot collide with
    // "tables.html".
    const std::string groupPage = std::string(c.kind) + "_at.html", object = pages.at(c.object);
    const std::string kindSummary = ReadFile(site / c.kindPage), groupSummary = ReadFile(site / groupPage);
    EXPECT_TRUE(LinksTo(kindSummary, object));
    EXPECT_FALSE(LinksTo(kindSummary, procedure));
    EXPECT_TRUE(LinksTo(groupSummary, procedure));
    EXPECT_FALSE(LinksTo(groupSummary, object));
    EXPECT_TRUE(LinksTo(ReadFile(site / procedure), groupPage));
    for (const std::string& page : {groupPage, std::string(c.kindPage)}) {
      // Both pages must appear as Local entries in the contents file and on their own
      // CRLF-delimited line in the help project.
      EXPECT_TRUE(Contains(contents, "<param name=\"Local\" value=\"" + page + "\">")) << page;
      EXPECT_TRUE(Contains(project, "\r\n" + page + "\r\n")) << page;
    }
    // site-data.js carries a group entry and a kind entry under the same name, told apart by
    // "kind" and pointing at different pages.
    EXPECT_TRUE(Contains(data, "{\"kind\":\"group\",\"name\":\"" + std::string(c.kind) + "\",\"page\":\"" + groupPage));
    EXPECT_TRUE(Contains(data, "{\"kind\":\"kind\",\"name\":\"" + std::string(c.kind) + "\",\"page\":\"" + c.kindPage));
  }
  // All links inside the site must resolve.
  EXPECT_EQ(BrokenLinks(site), std::vector<std::string>{});
}
