#pragma once
// Summary pages: one page per non-empty category, applies-to group or kind of object.
#include <string>

#include "foundation/Attributes.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"

namespace tessary::inline output {

// The file of a summary page, from the name its list gives it.
using SummaryPageName = std::string (*)(const std::string& name);
// A category's or applies-to group's page: its name + "_at.html" ("Returns data_at.html").
std::string GroupPageName(const std::string& group);
// A kind's page: its heading in lower case, blanks as hyphens ("tables.html", "table-types.html"),
// so that no group of the author's, whatever its name, can claim the same file.
std::string KindPageName(const std::string& heading);

// The summary pages of one list (categories, groups or kinds) and its members, each in the file
// that pageName gives it. linkClass: the member links carry the class "clsSectionLink" (the
// applies-to groups' own pass). A page that fails does not keep the others from being written;
// the failures are raised together after them.
void WriteAppliesToSection(const PageSetup& setup, OutputLists& lists, const Attributes& list,
                           const Attributes& members, bool linkClass, SummaryPageName pageName);
// The applies-to groups' pass.
void WriteAppliesTo(const PageSetup& setup, const Attributes& appliesToMembers, OutputLists& lists);

// What a list shows beside an entry: the text of a record's description (HTML, hidden marks in
// place), cut after its first sentence or about 160 characters.
std::string ShortDescription(const std::string& description);
// Records it for the page, for the lists that link to the page.
void RecordPageSummary(OutputLists& lists, const std::string& file, const std::string& description);
// The list of a summary page: a link per member with the summary of its page, grouped under a
// heading per schema when the members are in more than one. linkClass: the links carry the class
// "clsSectionLink".
std::string MemberListHtml(const OutputLists& lists, const Attributes& sortedMembers, bool linkClass);

// A page of the project's own (a list, the index, the search) from the page template: titled
// "<project> - <title>", the description above the body. Claimed, written and recorded.
void WriteListPage(const PageSetup& setup, OutputLists& lists, const std::string& file, const std::string& title,
                   const std::string& description, const std::string& body);

// The branch of the contents that holds the categories of the procedures' nature, and its page.
inline constexpr const char* kCategoriesTitle = "Categories";
inline constexpr const char* kCategoriesDescription =
    "The procedures by their nature: those that return data, change data, run in transactions, use cursors or "
    "execute other procedures.";

// The page template with the replacements that every summary page and the start page share.
std::string FillSummaryTemplate(const PageSetup& setup, std::string page, const std::string& description,
                                const std::string& headerTitle, const std::string& links);

}  // namespace tessary::output
