#pragma once
// Summary pages: one page per non-empty category or applies-to group, named after it + "_at.html".
#include <string>

#include "foundation/Attributes.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"

namespace tessary {

// The summary pages of one list (categories or groups) and its members. linkClass: the member
// links carry the class "clsSectionLink" (the applies-to groups' own pass). A page that fails
// does not keep the others from being written; the failures are raised together after them.
void WriteAppliesToSection(const PageSetup& setup, OutputLists& lists, const Attributes& list,
                           const Attributes& members, bool linkClass);
// The applies-to groups' pass.
void WriteAppliesTo(const PageSetup& setup, const Attributes& appliesToMembers, OutputLists& lists);

// The page template with the replacements that every summary page and the start page share.
std::string FillSummaryTemplate(const PageSetup& setup, std::string page, const std::string& description,
                                const std::string& headerTitle, const std::string& links);

}  // namespace tessary
