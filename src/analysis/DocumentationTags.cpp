#include "analysis/DocumentationTags.h"

#include "run/HTMLGenerator.h"

namespace tessary {

void AddHelp(HTMLGenerator&, ProcDetail&, const std::string&) {}
std::string GetPageHeaderHelp(HTMLGenerator&, const std::string&) { return {}; }
void AddAppliesToHelp(HTMLGenerator&, const std::string&, const std::string&) {}

}  // namespace tessary
