#pragma once
// Summary pages: one page per non-empty category or applies-to group, named after it + "_at.html".
#include <string>

#include "foundation/Attributes.h"

namespace tessary {

class HTMLGenerator;

// linkClass: the member links carry the class "clsSectionLink" (the applies-to groups' own pass).
void WriteAppliesToSection(HTMLGenerator& gen, const Attributes& list, const Attributes& members, bool linkClass);

// The page template with the replacements that every summary page and the start page share.
std::string FillSummaryTemplate(const HTMLGenerator& gen, std::string page, const std::string& description,
                                const std::string& headerTitle, const std::string& links);

}  // namespace tessary
