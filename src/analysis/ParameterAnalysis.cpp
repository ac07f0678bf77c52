#include "analysis/ParameterAnalysis.h"

namespace tessary {

std::string GetParameter(const std::string&, const std::string&) { return {}; }
void ParseDetails(ParameterDetails&, const std::string&, const std::string&) {}
void AddParameterHelp(ParameterDetails&, const Attributes&, bool) {}

}  // namespace tessary
