#pragma once
// Places on a page that a reader can link to: every section title becomes a heading with an id,
// and every row of a table keyed by a name (a parameter, a column, a key, an error, a link) gets
// an id. Ids are made from the names, so they stay the same from one build to the next, and are
// unique within their page. The site's script shows a permalink beside each on hover (the pages
// do not carry one each: a help viewer has no use for them).
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace tessary::inline output {

// "Output recordset 1" -> "output-recordset-1", "[Sales].[Order Details]" -> "sales.order-details",
// "@CustomerID" -> "customerid": the delimiters of names go; letters and digits (any script), "_"
// and "." stay, ASCII letters in lower case; every other run of characters becomes one "-", none at
// either end. Never empty ("x" when nothing is left).
std::string AnchorSlug(std::string_view text);

// The ids already taken on one page; Claim makes a slug unique by appending "-2", "-3", ...
class PageIds {
 public:
  // Takes the ids a page already has (id="..." or id='...').
  explicit PageIds(std::string_view page);
  std::string Claim(const std::string& wanted);

 private:
  std::set<std::string> taken_;
  std::map<std::string, int> nextSuffix_;
};

// A section's heading with its id: <h2 class='clsSectionHeader' id="...">title</h2>.
std::string SectionHeading(const std::string& id, const std::string& titleHtml);

// The page with its section titles as <h2> headings (a result set's title included) and its
// name-keyed rows with ids. Rows that already carry an id keep it.
std::string AddPageAnchors(const std::string& page);

}  // namespace tessary::inline output
