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

// The page template with the replacements that every summary page and the start page share.
std::string FillSummaryTemplate(const PageSetup& setup, std::string page, const std::string& description,
                                const std::string& headerTitle, const std::string& links);

}  // namespace tessary::output
