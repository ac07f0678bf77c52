/*
 * Tests what the modern site reads. SiteDataScript and SearchIndexScript each emit
 * "window.<global> = <json>;\n". KeywordIndexHtml builds the A-to-Z keyword list, and
 * WriteSiteFiles writes the call graphs and site scripts beside the pages; UrlPath and
 * WithSiteHead are tested at the end. SiteFixture fills a catalogue and the page stage's lists by
 * hand and passes them on as one SiteContents, and Data strips the assignment around the JSON so
 * the tests can compare parsed values.
 */
#include "output/SiteData.h"

#include "output/SiteFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <tuple>

#include "foundation/ErrorHandler.h"
#include "model/ProcDetails.h"
#include "output/PageParts.h"
#include "output/ProcedurePages.h"
#include "support/TestSupport.h"

namespace tessary::test {
namespace {

using nlohmann::json;

// A small catalogue as the page stage leaves it: categories and a group joined, the example list
// filled, the called/calling links made.
struct SiteFixture {
  ProcDetails Procs;
  Attributes CategoryDescriptions, CategoryMembers, GroupDescriptions, GroupMembers, ExampleList, KindMembers;
  std::map<std::string, SvgSize> Graphs;
  std::string Project = "Sales";

  // The procedures take page keys in the order added: dbo.SaveOrder 1_0, dbo.getOrder 2_0,
  // Billing.Alone 3_0.
  SiteFixture() {
    auto save = Procs.Add("dbo.SaveOrder", "Saves an <b>order</b> &amp; its lines.");
    auto get = Procs.Add("dbo.getOrder", "");
    auto alone = Procs.Add("Billing.Alone", "");
    save->Executes = true;
    save->Execs.Edit().Add("dbo.getOrder", "");
    save->EditExtras().Example = "exec dbo.SaveOrder 1";
    save->ParameterDetails->Add("OrderId", "Number of the <i>order</i>.")->Name = "OrderId";
    // Two procedures of one script, each opened at its own line; a third of another script.
    for (const auto& [proc, file, line] :
         {std::tuple{save, "orders.sql", 4}, std::tuple{get, "orders.sql", 12}, std::tuple{alone, "billing.sql", 1}}) {
      proc->Source = "CREATE PROCEDURE x AS SELECT 1";
      proc->SetSourceFilename(file);
      proc->SourceLine = line;
    }
    auto rs = get->ResultSets->Add("1", "");
    rs->Columns->Add("Total", "");
    rs->DataSources->Add("dbo.Orders", "", "");
    auto error = save->RaiseErrors.Edit().Add("e1");
    error->Message = "Order not found";
    LinkCalledProcedures(Procs);
    // Five categories are described, but Cursors is never joined, so the site tree must leave it
    // out.
    for (const char* category : {"Cursors", "Modifies data", "Returns data", "Examples", "Uncategorized"}) {
      CategoryDescriptions.Add(category, "");
    }
    JoinMembers(CategoryMembers, "Modifies data", "dbo.SaveOrder", save->HTMLFileName());
    JoinMembers(CategoryMembers, "Returns data", "dbo.getOrder", get->HTMLFileName());
    JoinMembers(CategoryMembers, "Uncategorized", "Billing.Alone", alone->HTMLFileName());
    // dbo.getOrder is in two categories, so its item index appears in both.
    JoinMembers(CategoryMembers, "Uncategorized", "dbo.getOrder", get->HTMLFileName());
    JoinMembers(CategoryMembers, "Examples", "dbo.SaveOrder", save->HTMLFileName() + "_EX.html");
    ExampleList.Add("dbo.SaveOrder", save->IndexKeyString());
    GroupDescriptions.Add("Month end", "Run at month end.");
    // A described group with no members must also be left out of the tree.
    GroupDescriptions.Add("Unused", "No members.");
    JoinMembers(GroupMembers, "Month end", "dbo.SaveOrder", save->HTMLFileName());
    // Every procedure joins the "Procedures" kind, which becomes the tree's first node.
    for (const auto& proc : Procs) JoinMembers(KindMembers, "Procedures", proc->Name, proc->HTMLFileName());
    // Only the first two pages have a call graph with a size, so Billing.Alone's item gets neither
    // field.
    Graphs["1_0.html_calls.svg"] = {320, 90};
    Graphs["2_0.html_calls.svg"] = {200, 60};
  }

  // includeSource decides whether items carry a "source" link.
  SiteContents Contents(bool includeSource = true) const {
    return {Project,     Procs, CategoryDescriptions, CategoryMembers, GroupDescriptions, GroupMembers,
            ExampleList, false, includeSource,        nullptr,         &KindMembers,      &Graphs};
  }
};

// "window.TessarySite = {...};\n" must start with the prefix and end with ";\n"; the text between
// them is parsed as JSON.
json Data(const std::string& script, const std::string& global) {
  const std::string prefix = "window." + global + " = ";
  EXPECT_EQ(script.rfind(prefix, 0), 0u);
  EXPECT_EQ(script.substr(script.size() - 2), ";\n");
  return json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 2));
}

// Items are sorted by name without regard to case. "dbo.getOrder" comes before "dbo.SaveOrder"
// although 'S' sorts before 'g' by byte value. An item's position is the index the tree and search
// index refer to.
TEST(SiteData, ItemsAToZWithTheirPages) {
  const SiteFixture f;
  const json data = Data(SiteDataScript(f.Contents()), "TessarySite");
  EXPECT_EQ(data["project"], "Sales");
  EXPECT_EQ(data["pages"], json::parse(R"({"home":"default.html","index":"keywords.html","search":"search.html"})"));
  const json& items = data["items"];
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], json::parse(R"({"kind":"procedure","name":"Billing.Alone","page":"3_0.html",
                                     "source":"src-billing.sql.html#L1"})"));
  EXPECT_EQ(items[1], json::parse(R"({"kind":"procedure","name":"dbo.getOrder","page":"2_0.html",
                                     "source":"src-orders.sql.html#L12","graph":"2_0.html_calls.svg",
                                     "graphSize":[200,60]})"));
  EXPECT_EQ(items[2], json::parse(R"({"kind":"procedure","name":"dbo.SaveOrder","page":"1_0.html",
                                     "example":"1_0.html_EX.html","source":"src-orders.sql.html#L4",
                                     "graph":"1_0.html_calls.svg","graphSize":[320,90]})"));
  // Without source pages, items carry no "source" field.
  EXPECT_FALSE(Data(SiteDataScript(f.Contents(false)), "TessarySite")["items"][0].contains("source"));
}

// Members are item indexes: 0 Alone, 1 getOrder, 2 SaveOrder. In this fixture only the nodes whose
// members span both schemas get a "schemas" list, each entry linking an anchor on the node's page.
// Page names are URL-encoded, and the Examples category is marked "show":"example". Categories
// keep their described order.
TEST(SiteData, TreeFollowsTheContentsFile) {
  const SiteFixture f;
  const json tree = Data(SiteDataScript(f.Contents()), "TessarySite")["tree"];
  EXPECT_EQ(tree, json::parse(R"([
    {"kind":"kind","name":"Procedures","page":"procedures.html","members":[0,1,2],
     "schemas":[{"name":"Billing","page":"procedures.html#schema-billing","members":[0]},
                {"name":"dbo","page":"procedures.html#schema-dbo","members":[1,2]}]},
    {"kind":"branch","name":"Categories","page":"categories.html","children":[
      {"kind":"category","name":"Modifies data","page":"Modifies%20data_at.html","members":[2]},
      {"kind":"category","name":"Returns data","page":"Returns%20data_at.html","members":[1]},
      {"kind":"category","name":"Examples","page":"Examples_at.html","show":"example","members":[2]},
      {"kind":"category","name":"Uncategorized","page":"Uncategorized_at.html","members":[0,1],
       "schemas":[{"name":"Billing","page":"Uncategorized_at.html#schema-billing","members":[0]},
                  {"name":"dbo","page":"Uncategorized_at.html#schema-dbo","members":[1]}]}]},
    {"kind":"group","name":"Month end","page":"Month%20end_at.html","members":[2]}])"))
      << "the kinds by schema, the categories as a branch; empty categories and groups are left out, as in the "
         "contents file";
}

// One entry per item, holding only its non-empty fields. Markup is stripped from the description
// and the parameter details, and "&amp;" becomes "&".
TEST(SiteData, SearchIndexHoldsTheWordsOfEachItem) {
  const SiteFixture f;
  const json entries = Data(SearchIndexScript(f.Contents()), "TessarySearch");
  EXPECT_EQ(entries, json::parse(R"([
    {"item":0},
    {"item":1,"columns":["Total"],"sources":["dbo.Orders"]},
    {"item":2,"description":"Saves an order & its lines.","parameters":["OrderId"],"errors":["Order not found"],
     "details":["Number of the order."]}])"));
}

// Entries sort and group by the name after its schema: Alone, getOrder, SaveOrder, under the
// initials A, G and S. The schema moves into the kind label, and an example gets its own entry
// after its procedure.
TEST(SiteData, KeywordIndexSortsByTheNameWithoutItsSchema) {
  const SiteFixture f;
  EXPECT_EQ(KeywordIndexHtml(f.Contents()),
            "<nav class=\"tsInitials\" aria-label=\"Initials\"><a href=\"#initial-A\">A</a> <a "
            "href=\"#initial-G\">G</a> <a href=\"#initial-S\">S</a> </nav>\r\n"
            "<h2 class=\"tsInitial\" id=\"initial-A\">A</h2>\r\n<ul class=\"tsKeywords\">"
            "<li><a href=\"3_0.html\">Alone</a> <span class=\"tsKind\">Billing &middot; procedure</span></li></ul>\r\n"
            "<h2 class=\"tsInitial\" id=\"initial-G\">G</h2>\r\n<ul class=\"tsKeywords\">"
            "<li><a href=\"2_0.html\">getOrder</a> <span class=\"tsKind\">dbo &middot; procedure</span></li></ul>\r\n"
            "<h2 class=\"tsInitial\" id=\"initial-S\">S</h2>\r\n<ul class=\"tsKeywords\">"
            "<li><a href=\"1_0.html\">SaveOrder</a> <span class=\"tsKind\">dbo &middot; procedure</span></li>"
            "<li><a href=\"1_0.html_EX.html\">SaveOrder - Example</a> <span class=\"tsKind\">dbo &middot; "
            "example</span></li></ul>\r\n");
}

// '<' sorts before letters, so the added procedure becomes item 1. Its name is escaped in the HTML
// and kept as-is in the JSON string.
TEST(SiteData, NamesAreEscapedInThePagesAndQuotedInTheData) {
  SiteFixture f;
  f.Procs.Add("dbo.<script>x</script>", "");
  EXPECT_NE(KeywordIndexHtml(f.Contents()).find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos);
  const json items = Data(SiteDataScript(f.Contents()), "TessarySite")["items"];
  EXPECT_EQ(items[1]["name"], "dbo.<script>x</script>");
}

// Six files are written: the two graphs, the two data scripts, and site.js and site.css, using the
// build folder as the support folder.
TEST(SiteFiles, GraphsDataAndTheSiteScriptGoBesideThePages) {
  const SiteFixture f;
  TempDir out;
  OutputLists lists;
  const auto written = WriteSiteFiles(f.Contents(), out.Path(), TESSARY_BINARY_DIR, lists);
  EXPECT_EQ(written.size(), 6u);
  for (const char* name :
       {"1_0.html_calls.svg", "2_0.html_calls.svg", "site-data.js", "search-index.js", "site.js", "site.css"}) {
    EXPECT_TRUE(std::filesystem::exists(out / name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(out / "3_0.html_calls.svg")) << "a procedure that calls nothing has no graph";
  EXPECT_NE(ReadFile(out / "site-data.js").find("\"graphSize\":["), std::string::npos)
      << "the data gives each drawing's size, so the page can scale it";
}

// With an empty support folder, the error must name site.js.
TEST(SiteFiles, AMissingSiteScriptIsAnError) {
  const SiteFixture f;
  TempDir out, support;
  OutputLists lists;
  try {
    WriteSiteFiles(f.Contents(), out.Path(), support.Path(), lists);
    FAIL() << "no error";
  } catch (const TessaryError& e) {
    EXPECT_NE(e.Description.find("site.js"), std::string::npos) << e.Description;
  }
}

// Spaces and the characters "#%;?&\"" are percent-encoded, while letters, digits, "_" and "." are
// kept. Each byte of a non-ASCII character is encoded in turn.
TEST(UrlPath, EncodesWhatALinkCannotHoldAsItIs) {
  EXPECT_EQ(UrlPath("12_0.html"), "12_0.html");
  EXPECT_EQ(UrlPath("Returns data_at.html"), "Returns%20data_at.html");
  EXPECT_EQ(UrlPath("a#b%c;d?e&f\"g_at.html"), "a%23b%25c%3Bd%3Fe%26f%22g_at.html");
  EXPECT_EQ(UrlPath("Ventes é"), "Ventes%20%C3%A9");
}

// The stylesheet and the two scripts go just before </HEAD>, each on its own CRLF-ended line.
TEST(SiteHead, GoesBeforeTheEndOfTheHead) {
  const std::string page = WithSiteHead("<html><HEAD><title>t</title></HEAD><body></body></html>");
  EXPECT_EQ(page,
            "<html><HEAD><title>t</title><link rel=\"stylesheet\" type=\"text/css\" href=\"site.css\">\r\n"
            "<script type=\"text/javascript\" src=\"site-data.js\"></script>\r\n"
            "<script type=\"text/javascript\" src=\"site.js\"></script>\r\n</HEAD><body></body></html>");
}

}  // namespace
}  // namespace tessary::test
