#pragma once
// The data a browser needs to make the output folder a site: the contents tree every page's
// sidebar draws, the search index, and the A-Z list of the index page. All of it is generated
// once per run as script files that set one global each (read with <script src>, so the site
// works from file:// as well as from any web server); the pages do not repeat it.
#include <map>
#include <string>
#include <string_view>

#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/Attributes.h"
#include "output/CallGraph.h"

namespace tessary::inline model {
class ObjectDetails;
class ProcDetails;
}  // namespace tessary::inline model

namespace tessary::inline output {

inline constexpr const char* kSiteDataName = "site-data.js";        // window.TessarySite
inline constexpr const char* kSearchIndexName = "search-index.js";  // window.TessarySearch
inline constexpr const char* kSiteScriptName = "site.js";           // draws the sidebar, runs the search
inline constexpr const char* kSiteStyleName = "site.css";
inline constexpr const char* kKeywordPageName = "keywords.html";  // the index, A to Z
inline constexpr const char* kSearchPageName = "search.html";

// What the site is made of, read from the run after the pages were written.
struct SiteContents {
  const std::string& ProjectName;
  const ProcDetails& Procs;  // after the link pass
  const Attributes& CategoryDescriptions;
  const Attributes& CategoryMembers;
  const Attributes& AppliesToDescriptions;
  const Attributes& AppliesToMembers;
  const Attributes& ExampleList;  // procedure -> its page's name before the first dot
  bool CaseSensitive = false;
  bool IncludeSource = false;  // every procedure has a source page
  // Functions, views, triggers, tables and table types with pages, and their lists by kind
  // ("Tables" -> members, as the contents has them); none when absent.
  const ObjectDetails* Objects = nullptr;
  const Attributes* KindMembers = nullptr;
  // The drawings written beside the pages (graph file -> its size in CSS pixels); none when absent.
  const std::map<std::string, SvgSize>* Graphs = nullptr;
  // Page file -> its record's short description (for the lists and the search); none when absent.
  const std::unordered_map<std::string, std::string>* PageSummaries = nullptr;
  // The schemas' diagram pages (schema -> page); none when absent.
  const std::vector<std::pair<std::string, std::string>>* SchemaPages = nullptr;
};

// A file name as a link to it: every byte but letters, digits and "-._~" percent-encoded, so that
// names with blanks, "#", "%" or ";" reach their file ("Returns data_at.html" ->
// "Returns%20data_at.html").
std::string UrlPath(std::string_view fileName);

// site-data.js: the project's name, the special pages, every catalogued item (the procedures A to Z,
// then the other objects A to Z: kind, name, page, and its example, source and call-graph pages
// where it has them) and the contents tree: the categories, applies-to groups and kinds of
// objects, in the contents file's order, each with its summary page and its members (item numbers).
std::string SiteDataScript(const SiteContents& site);

// search-index.js: for each item (by its number in site-data.js) the words a search looks at:
// description, parameters, result-set columns, data sources and errors, as plain text.
std::string SearchIndexScript(const SiteContents& site);

// The body of the index page: the keywords of the help file's index (every procedure and every
// example) A to Z, under a heading per initial, with a bar of links to the initials.
std::string KeywordIndexHtml(const SiteContents& site);

// The body of the search page: the search form and the place of the results, which site.js fills
// from the page's query (search.html?q=...) as it loads.
std::string SearchPageHtml();

// A page template that loads the site: its stylesheet, data and script go in before </head>.
std::string WithSiteHead(const std::string& pageTemplate);

}  // namespace tessary::inline output
