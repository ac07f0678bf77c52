/*
 * Builds the start page's body from what the page writers recorded. For each kind in KindMembers
 * it reads the member records, tallies the members per schema, and counts those whose page file
 * has a non-empty entry in PageSummaries. Those tallies produce the lead sentence and the counts
 * table. SchemaPages supplies the list of diagram links. Nothing here reads the catalogue, so the
 * page shows only what the lists hold when it is called.
 */
#include "output/OverviewPage.h"

#include <map>
#include <vector>

#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "output/ContentsAndIndex.h"
#include "output/PageAnchors.h"
#include "output/SchemaNames.h"
#include "output/SiteData.h"
#include "output/SummaryPages.h"

namespace tessary::inline output {
namespace {

struct KindCounts {
  std::string Kind;
  // Keyed in lower case so that "Sales" and "sales" count as one schema; a schema with no member
  // of this kind has no entry at all.
  std::map<std::string, int> PerSchema;  // by the schema in lower case
  int Total = 0, Described = 0;
};

// Integer division truncates, so 2 of 3 gives "66%"; a whole of zero gives "0%" instead of
// dividing by zero.
std::string Percent(int part, int whole) { return whole == 0 ? "0%" : std::to_string(part * 100 / whole) + "%"; }

std::string CountsTable(const std::vector<KindCounts>& kinds, const std::map<std::string, std::string>& schemas) {
  std::string html =
      "<table class=\"tsCounts\"><caption>Objects by kind and schema</caption><thead><tr><th scope=\"col\">Kind</th>";
  // The columns follow the map's order of lower-case keys; each row below walks the same map, so
  // its cells line up under these headers.
  for (const auto& [key, schema] : schemas) html += "<th scope=\"col\">" + HtmlEscape(schema) + "</th>";
  html += "<th scope=\"col\">All</th><th scope=\"col\">Described</th></tr></thead><tbody>";
  for (const KindCounts& kind : kinds) {
    html += "<tr><th scope=\"row\"><a href=\"" + UrlPath(KindPageName(kind.Kind)) + "\">" + kind.Kind + "</a></th>";
    for (const auto& [key, schema] : schemas) {
      const auto count = kind.PerSchema.find(key);
      // A schema holding no object of this kind shows a dash rather than 0.
      html +=
          "<td>" + (count == kind.PerSchema.end() ? std::string("&ndash;") : std::to_string(count->second)) + "</td>";
    }
    html += "<td>" + std::to_string(kind.Total) + "</td><td>" + std::to_string(kind.Described) + " (" +
            Percent(kind.Described, kind.Total) + ")</td></tr>";
  }
  return html + "</tbody></table>\r\n";
}

}  // namespace

std::string OverviewHtml(const PageSetup& setup, const OutputLists& lists) {
  std::vector<KindCounts> kinds;
  std::map<std::string, std::string> schemas;  // lower case -> as first written
  int total = 0, described = 0;
  for (const auto& kind : KindList(lists.KindMembers, "")) {
    KindCounts counts{kind->Key, {}, 0, 0};
    for (const auto& member : LoadMembers(lists.KindMembers.Item(kind->Key)->Value, setup.Options.CaseSensitive)) {
      const std::string schema = SchemaOf(member->Key);
      // try_emplace keeps the first spelling met as the column's title; later spellings that
      // differ only in case add to the same column.
      schemas.try_emplace(vb::LCase(schema), schema);
      ++counts.PerSchema[vb::LCase(schema)];
      ++counts.Total;
      // A member counts as described only when its page has a recorded summary that is not empty;
      // a page with no entry counts as undescribed.
      const auto summary = lists.PageSummaries.find(member->Value);
      if (summary != lists.PageSummaries.end() && !summary->second.empty()) ++counts.Described;
    }
    total += counts.Total;
    described += counts.Described;
    kinds.push_back(std::move(counts));
  }
  const std::string project = HtmlEscape(setup.Options.ProjectName);
  // Singular only for exactly one, as in "1 object in 1 schema"; zero reads as plural.
  std::string html = "<p class=\"tsLead\">The reference of <strong>" + project + "</strong>: " + std::to_string(total) +
                     (total == 1 ? " object" : " objects") + " in " + std::to_string(schemas.size()) +
                     (schemas.size() == 1 ? " schema" : " schemas") + ", " + std::to_string(described) +
                     " of them described (" + Percent(described, total) + ").</p>\r\n";
  if (setup.Options.WriteSite) {
    html += std::string("<form class=\"tsSearchPage\" action=\"") + kSearchPageName +
            "\" method=\"get\" role=\"search\"><input type=\"search\" name=\"q\" aria-label=\"Search the "
            "reference\" placeholder=\"Search names, parameters, columns and descriptions\"> <button "
            "type=\"submit\">Search</button></form>\r\n";
  }
  // The heading and table appear only when KindList returned at least one kind; with none, the
  // lead sentence stands alone.
  if (!kinds.empty()) html += SectionHeading("contents", "Contents") + "\r\n" + CountsTable(kinds, schemas);
  if (!lists.SchemaPages.empty()) {
    html += SectionHeading("schema-diagrams", "Schema diagrams") + "\r\n" + "<ul class=\"tsEntries\">";
    for (const auto& [schema, page] : lists.SchemaPages)
      html += "<li><a href=\"" + UrlPath(page) + "\">" + HtmlEscape(schema) + "</a></li>";
    html += "</ul>\r\n";
  }
  return html;
}

}  // namespace tessary::inline output
