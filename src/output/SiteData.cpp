/*
 * Turns the run's catalogue into what the site's browser script reads. SiteDataScript and
 * SearchIndexScript each build one JSON value and emit it as a statement that assigns a window
 * global. KeywordIndexHtml and SearchPageHtml return page bodies, and WithSiteHead puts the site's
 * files into a page template. Items are numbered in one order: the procedures A to Z from
 * ItemsAToZ, then the objects A to Z from ObjectsAToZ. Tree nodes and search entries refer to
 * items only by these numbers, so both scripts must be built from the same SiteContents. Every
 * file name put into a link passes through UrlPath.
 */
#include "output/SiteData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <vector>

#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "model/ProcDetails.h"
#include "model/SqlObjects.h"
#include "output/CallGraph.h"
#include "output/ContentsAndIndex.h"
#include "output/HtmlSanitizer.h"
#include "output/PageAnchors.h"
#include "output/PageParts.h"
#include "output/SchemaNames.h"
#include "output/ScriptPages.h"
#include "output/SummaryPages.h"
#include "sqltext/HiddenMarks.h"

namespace tessary::inline output {
namespace {

using Json = nlohmann::ordered_json;

// Case-insensitive name order, with the exact text deciding between names that differ in case.
bool NameOrder(const std::string& a, const std::string& b) {
  // Lower case decides first, so "alpha" comes before "Beta". Only names that are equal but for
  // case fall to the byte comparison, where "ABC" comes before "abc" because upper-case ASCII
  // letters sort first.
  const std::string la = vb::LCase(a), lb = vb::LCase(b);
  return la != lb ? la < lb : a < b;
}

std::vector<const ProcDetail*> ItemsAToZ(const ProcDetails& procs) {
  std::vector<const ProcDetail*> items;
  for (const auto& proc : procs) items.push_back(proc.get());
  // Stable, so exactly equal names keep the catalogue's order; the positions here become the item
  // numbers.
  std::stable_sort(items.begin(), items.end(),
                   [](const ProcDetail* a, const ProcDetail* b) { return NameOrder(a->Name, b->Name); });
  return items;
}

std::vector<const ObjectDetail*> ObjectsAToZ(const SiteContents& site) {
  std::vector<const ObjectDetail*> items;
  // With no object list there are no objects, and the numbering ends with the procedures.
  if (!site.Objects) return items;
  for (const auto& object : *site.Objects) items.push_back(object.get());
  std::stable_sort(items.begin(), items.end(),
                   [](const ObjectDetail* a, const ObjectDetail* b) { return NameOrder(a->Name, b->Name); });
  return items;
}

// Ends in the eight characters "_EX.html" that AddTreeNodes checks for to tell example pages from
// procedure pages.
std::string ExamplePage(const ProcDetail& proc) { return proc.HTMLFileName() + "_EX.html"; }

std::string Script(const char* global, const Json& value) {
  // Compact output with no indentation, non-ASCII left as UTF-8 rather than escaped, and invalid
  // UTF-8 replaced instead of throwing; the result reads like "window.TessarySite = {...};\n".
  return std::string("window.") + global + " = " + value.dump(-1, ' ', false, Json::error_handler_t::replace) + ";\n";
}

// The drawing of an item's neighbourhood, with the size it asks for, when one was written.
void AddGraph(Json& item, const SiteContents& site, const std::string& file) {
  // An item gets no graph keys when no map was passed or when no drawing was written under this
  // name; WriteSiteFiles skips empty drawings.
  if (!site.Graphs) return;
  const auto found = site.Graphs->find(file);
  if (found == site.Graphs->end()) return;
  item["graph"] = UrlPath(file);
  // Stored as a two-element array, [width, height].
  item["graphSize"] = {found->second.Width, found->second.Height};
}

void AddSummary(Json& item, const SiteContents& site, const std::string& page) {
  if (!site.PageSummaries) return;
  const auto found = site.PageSummaries->find(page);
  // An empty summary adds nothing, so the key is present only when it has text.
  if (found != site.PageSummaries->end() && !found->second.empty()) item["summary"] = found->second;
}

Json ItemJson(const ProcDetail& proc, const SiteContents& site) {
  Json item = {{"kind", "procedure"}, {"name", proc.Name}, {"page", UrlPath(proc.HTMLFileName())}};
  // Only procedures with example text get the example link.
  if (!proc.Extras().Example.empty()) item["example"] = UrlPath(ExamplePage(proc));
  // The source link needs both the run's sources switch and the record's own text; with no known
  // line, ScriptLineLink gives the page's top.
  if (site.IncludeSource && !proc.Source.empty())
    item["source"] = ScriptLineLink(proc.SourceFilename(), proc.SourceLine);
  AddGraph(item, site, CallGraphFileName(proc));
  AddSummary(item, site, proc.HTMLFileName());
  return item;
}

Json ItemJson(const ObjectDetail& object, const SiteContents& site) {
  // The kind is the object's kind label in lower case, the same text the keyword index shows.
  Json item = {{"kind", vb::LCase(ObjectKindLabel(object.Kind))},
               {"name", object.Name},
               {"page", UrlPath(object.HTMLFileName())}};
  if (site.IncludeSource && !object.Source.empty())
    item["source"] = ScriptLineLink(object.SourceFilename, object.SourceLine);
  AddGraph(item, site, ObjectGraphFileName(object));
  AddSummary(item, site, object.HTMLFileName());
  return item;
}

// The contents nodes of one list (categories or applies-to groups): those with members, in the
// list's order, each with its members as item numbers (A to Z, as the items are).
// The members of a node by schema, each schema with its place on the node's page.
Json SchemaNodes(const Json& items, const std::vector<int>& numbers, const std::string& page) {
  std::map<std::string, Json> bySchema;  // in lower case: "Sales" and "sales" are one
  for (const int number : numbers) {
    const std::string schema = SchemaOf(items[static_cast<size_t>(number)]["name"].get<std::string>());
    Json& node = bySchema[vb::LCase(schema)];
    if (node.is_null()) {
      node = {{"name", schema}, {"page", UrlPath(page) + "#schema-" + AnchorSlug(schema)}, {"members", Json::array()}};
    }
    node["members"].push_back(number);
  }
  Json nodes = Json::array();
  for (auto& [key, node] : bySchema) nodes.push_back(std::move(node));
  return nodes;
}

// Each described name is taken in the descriptions' order, and its member pages are turned into
// item numbers through itemOfPage. Pages that name no item are skipped, and a name left with no
// members gets no node.
void AddTreeNodes(Json& tree, const char* kind, const Attributes& descriptions, const Attributes& members,
                  bool caseSensitive, const std::map<std::string, int>& itemOfPage, const Json& items,
                  SummaryPageName pageName) {
  for (const auto& entry : descriptions) {
    const std::string& name = entry->Key;
    // A name with no entry in the member list is loaded from an empty string.
    const Attributes group =
        LoadMembers(members.Exists(name) ? members.Item(name)->Value.str() : std::string(), caseSensitive);
    std::vector<int> numbers;
    bool examples = false;
    for (const auto& member : group) {
      const auto found = itemOfPage.find(member->Value);
      if (found == itemOfPage.end()) continue;
      numbers.push_back(found->second);
      // A single example page among the members makes the node show examples.
      examples = examples || vb::Right(member->Value, 8) == "_EX.html";
    }
    if (numbers.empty()) continue;
    std::sort(numbers.begin(), numbers.end());
    // A procedure's page and its example page map to the same number, so if both were members the
    // item would be listed twice without this step.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    Json node = {{"kind", kind}, {"name", name}, {"page", UrlPath(pageName(name))}};
    if (examples) node["show"] = "example";  // the members link to their example pages
    node["members"] = numbers;
    // The schema split is added only when the members span two or more schemas.
    if (Json schemas = SchemaNodes(items, numbers, pageName(name)); schemas.size() > 1)
      node["schemas"] = std::move(schemas);
    tree.push_back(std::move(node));
  }
}

// What a description of a parameter or column adds to the words searched.
void AddDetail(std::vector<std::string>& details, const std::string& description) {
  // Hidden marks are restored before the HTML is reduced to text; a description that comes out
  // empty adds nothing.
  const std::string text = HtmlToText(RestoreHiddenMarks(description));
  if (!text.empty()) details.push_back(text);
}

// Collects, for one item number, the names of its parameters, result-set columns and data sources
// and the errors it raises. The text of parameter and column descriptions goes under "details".
// Each list, and the description, is left out when empty, so an entry with nothing searchable is
// just {"item": n}.
Json SearchEntry(const ProcDetail& proc, int number) {
  std::vector<std::string> parameters, columns, sources, errors, details;
  for (const auto& p : *proc.ParameterDetails) {
    parameters.push_back(RestoreHiddenMarks(p->Name));
    AddDetail(details, p->Description());
  }
  for (const auto& rs : *proc.ResultSets) {
    for (const auto& column : *rs->Columns) {
      columns.push_back(RestoreHiddenMarks(column->Key));
      AddDetail(details, column->Value.str());
    }
    for (const auto& source : *rs->DataSources) sources.push_back(RestoreHiddenMarks(source->Name));
  }
  for (const auto& e : *proc.RaiseErrors) {
    // An error without message text is searched by its number, e.g. 50001 becomes "50001".
    errors.push_back(RestoreHiddenMarks(e->Message.empty() ? std::to_string(e->MessageNumber) : e->Message));
  }
  Json entry = {{"item", number}};
  const std::string description = HtmlToText(RestoreHiddenMarks(proc.Description));
  if (!description.empty()) entry["description"] = description;
  if (!parameters.empty()) entry["parameters"] = parameters;
  if (!columns.empty()) entry["columns"] = columns;
  if (!sources.empty()) entry["sources"] = sources;
  if (!errors.empty()) entry["errors"] = errors;
  if (!details.empty()) entry["details"] = details;
  return entry;
}

// Objects have only parameters and columns; there are no sources or errors to collect.
Json SearchEntry(const ObjectDetail& object, int number) {
  std::vector<std::string> parameters, columns, details;
  for (const auto& p : *object.Parameters) {
    parameters.push_back(RestoreHiddenMarks(p->Name));
    AddDetail(details, p->Description());
  }
  for (const auto& column : object.Columns) {
    columns.push_back(RestoreHiddenMarks(column.Name));
    AddDetail(details, column.Description);
  }
  Json entry = {{"item", number}};
  const std::string description = HtmlToText(RestoreHiddenMarks(object.Description));
  if (!description.empty()) entry["description"] = description;
  if (!parameters.empty()) entry["parameters"] = parameters;
  if (!columns.empty()) entry["columns"] = columns;
  if (!details.empty()) entry["details"] = details;
  return entry;
}

// An entry of the index: sorted and shown by the name without its schema, with its schema and kind.
struct Keyword {
  // page is the unencoded file name; it is encoded when the link is written.
  std::string name, schema, kind, page;
};

// The section of the index a keyword is listed under: its initial, or "Other".
std::string Initial(const std::string& keyword) {
  // Only ASCII letters make a section, upper-cased: "orders" gives "O". A digit, "_", a non-ASCII
  // byte or an empty name gives "Other".
  const char c = keyword.empty() ? ' ' : keyword[0];
  if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
  if (c >= 'A' && c <= 'Z') return std::string(1, c);
  return "Other";
}

}  // namespace

std::string UrlPath(std::string_view fileName) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  for (const char c : fileName) {
    // The cast keeps bytes above 0x7F positive, so their nibbles index kHex.
    const auto u = static_cast<unsigned char>(c);
    // Only the RFC 3986 unreserved characters pass through; "/" is encoded too, so it is not read
    // as a folder separator.
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += c;
    } else {
      // Each other byte becomes "%" and two upper-case hex digits, high nibble first. A blank
      // (0x20) gives "%20", and the UTF-8 bytes of "é" (C3 A9) give "%C3%A9".
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    }
  }
  return out;
}

std::string SiteDataScript(const SiteContents& site) {
  const std::vector<const ProcDetail*> items = ItemsAToZ(site.Procs);
  Json itemList = Json::array();
  std::map<std::string, int> itemOfPage;  // procedure and example pages, as the member lists name them
  // The item number is the position in ItemsAToZ's order, the same numbering SearchIndexScript
  // uses.
  for (size_t n = 0; n < items.size(); ++n) {
    itemList.push_back(ItemJson(*items[n], site));
    itemOfPage[items[n]->HTMLFileName()] = static_cast<int>(n);
    itemOfPage[ExamplePage(*items[n])] = static_cast<int>(n);
  }
  for (const ObjectDetail* object : ObjectsAToZ(site)) {
    // Read before the push, so the number is the new item's index; objects continue the numbering
    // after the last procedure.
    itemOfPage[object->HTMLFileName()] = static_cast<int>(itemList.size());
    itemList.push_back(ItemJson(*object, site));
  }
  // As the help's contents: the kinds, the categories of the procedures' nature as one branch, the
  // author's groups.
  Json tree = Json::array();
  // The kind nodes take their names from KindList and their members from the same kind lists;
  // without kind lists there are none.
  if (site.KindMembers)
    AddTreeNodes(tree, "kind", KindList(*site.KindMembers, ""), *site.KindMembers, site.CaseSensitive, itemOfPage,
                 itemList, KindPageName);
  Json categories = Json::array();
  AddTreeNodes(categories, "category", site.CategoryDescriptions, site.CategoryMembers, site.CaseSensitive, itemOfPage,
               itemList, GroupPageName);
  // The categories go under one branch node, which is left out when no category has a member.
  if (!categories.empty()) {
    tree.push_back({{"kind", "branch"},
                    {"name", kCategoriesTitle},
                    {"page", UrlPath(KindPageName(kCategoriesTitle))},
                    {"children", std::move(categories)}});
  }
  AddTreeNodes(tree, "group", site.AppliesToDescriptions, site.AppliesToMembers, site.CaseSensitive, itemOfPage,
               itemList, GroupPageName);
  Json diagrams = Json::array();
  if (site.SchemaPages) {
    for (const auto& [schema, page] : *site.SchemaPages)
      diagrams.push_back({{"name", schema}, {"page", UrlPath(page)}});
  }
  // ordered_json keeps the keys in the order written here.
  const Json data = {{"project", site.ProjectName},
                     {"pages", {{"home", "default.html"}, {"index", kKeywordPageName}, {"search", kSearchPageName}}},
                     {"items", std::move(itemList)},
                     {"tree", std::move(tree)},
                     {"diagrams", std::move(diagrams)}};
  return Script("TessarySite", data);
}

// Numbers the entries exactly as SiteDataScript numbers the items: procedures, then objects, in
// the same sorts. Entry n therefore describes item n.
std::string SearchIndexScript(const SiteContents& site) {
  const std::vector<const ProcDetail*> items = ItemsAToZ(site.Procs);
  Json entries = Json::array();
  for (size_t n = 0; n < items.size(); ++n) entries.push_back(SearchEntry(*items[n], static_cast<int>(n)));
  for (const ObjectDetail* object : ObjectsAToZ(site))
    entries.push_back(SearchEntry(*object, static_cast<int>(entries.size())));
  return Script("TessarySearch", entries);
}

// Lists each procedure, object and example by its name without its schema. An example's page is
// its list value plus ".html_EX.html", and its name ends in " - Example".
std::string KeywordIndexHtml(const SiteContents& site) {
  std::vector<Keyword> keywords;
  for (const auto& proc : site.Procs)
    keywords.push_back({WithoutSchema(proc->Name), SchemaOf(proc->Name), "procedure", proc->HTMLFileName()});
  for (const ObjectDetail* object : ObjectsAToZ(site)) {
    keywords.push_back({WithoutSchema(object->Name), SchemaOf(object->Name), vb::LCase(ObjectKindLabel(object->Kind)),
                        object->HTMLFileName()});
  }
  for (const auto& example : site.ExampleList) {
    keywords.push_back({WithoutSchema(example->Key) + " - Example", SchemaOf(example->Key), "example",
                        example->Value + ".html_EX.html"});
  }
  // Sorted by the bare name, then by schema, so "dbo.Orders" and "sales.Orders" sit together under
  // "Orders", dbo first.
  std::stable_sort(keywords.begin(), keywords.end(), [](const Keyword& a, const Keyword& b) {
    return a.name != b.name ? NameOrder(a.name, b.name) : NameOrder(a.schema, b.schema);
  });
  std::vector<std::string> initials;
  std::string sections;
  for (const Keyword& keyword : keywords) {
    const std::string initial = Initial(keyword.name);
    // A heading and a new list start whenever the initial differs from the previous keyword's, and
    // the previous list is closed first. The id "initial-X" is the target of the bar's link.
    if (initials.empty() || initials.back() != initial) {
      if (!initials.empty()) sections += "</ul>\r\n";
      initials.push_back(initial);
      sections +=
          "<h2 class=\"tsInitial\" id=\"initial-" + initial + "\">" + initial + "</h2>\r\n<ul class=\"tsKeywords\">";
    }
    // The name and schema are HTML-escaped, and the page is percent-encoded.
    sections += "<li><a href=\"" + UrlPath(keyword.page) + "\">" + HtmlEscape(keyword.name) +
                "</a> <span class=\"tsKind\">" + HtmlEscape(keyword.schema) + " &middot; " + keyword.kind +
                "</span></li>";
  }
  // With no keywords, the bar is empty and there are no sections.
  if (!initials.empty()) sections += "</ul>\r\n";
  std::string bar = "<nav class=\"tsInitials\" aria-label=\"Initials\">";
  for (const std::string& initial : initials) bar += "<a href=\"#initial-" + initial + "\">" + initial + "</a> ";
  return bar + "</nav>\r\n" + sections;
}

std::string SearchPageHtml() {
  // The form submits to the search page itself, with the words as "q". site.js reads that query
  // and fills the status and result list by their ids. search-index.js is loaded by this body, not
  // by the site head.
  return std::string("<form class=\"tsSearchPage\" action=\"") + kSearchPageName +
         "\" method=\"get\" role=\"search\"><input type=\"search\" name=\"q\" id=\"tsQuery\" "
         "aria-label=\"Search the reference\"> <button type=\"submit\">Search</button></form>\r\n"
         "<p id=\"tsSearchStatus\" class=\"tsSearchStatus\"><noscript>The search needs JavaScript.</noscript></p>\r\n"
         "<ol id=\"tsResults\" class=\"tsResults\"></ol>\r\n<script type=\"text/javascript\" src=\"" +
         kSearchIndexName + "\"></script>\r\n";
}

std::string WithSiteHead(const std::string& pageTemplate) {
  const std::string head = std::string("<link rel=\"stylesheet\" type=\"text/css\" href=\"") + kSiteStyleName +
                           "\">\r\n<script type=\"text/javascript\" src=\"" + kSiteDataName +
                           "\"></script>\r\n<script type=\"text/javascript\" src=\"" + kSiteScriptName +
                           "\"></script>\r\n";
  // A case-insensitive search for the first "</head>"; InStr counts from 1 and returns 0 when the
  // tag is absent.
  const int32_t at = vb::InStr(1, pageTemplate, "</head>", vb::Compare::Text);
  // A template without "</head>" gets the site's tags in front of it.
  if (at == 0) return head + pageTemplate;
  // at is 1-based, so Left takes everything before the tag and Mid starts at the tag. In
  // "<html><head></head>" the tag is at 13, which gives "<html><head>" + head + "</head>".
  return vb::Left(pageTemplate, at - 1) + head + vb::Mid(pageTemplate, at);
}

}  // namespace tessary::output
