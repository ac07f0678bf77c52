#pragma once
// Summary pages: one page per non-empty category or applies-to group, named after it + "_at.html".
#include "foundation/Attributes.h"

namespace tessary {

class HTMLGenerator;

// linkClass: the member links carry the class "clsSectionLink" (the applies-to groups' own pass).
void WriteAppliesToSection(HTMLGenerator& gen, const Attributes& list, const Attributes& members, bool linkClass);

}  // namespace tessary
