#include "analysis/ExtendedProperties.h"

#include "run/HTMLGenerator.h"

namespace tessary {

bool IsEMDescriptionBatch(const std::string&) { return false; }
void ProcessEMDescription(HTMLGenerator&, const std::string&, const std::string&) {}

}  // namespace tessary
