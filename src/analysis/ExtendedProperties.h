#pragma once
// Descriptions from sp_addextendedproperty ... MS_Description batches.
#include <string>

namespace tessary {

class HTMLGenerator;

bool IsEMDescriptionBatch(const std::string& text);
void ProcessEMDescription(HTMLGenerator& gen, const std::string& code, const std::string& source);

}  // namespace tessary
