#pragma once
// Reading a procedure's parameter list into its ParameterDetails.
#include <string>

#include "foundation/Attributes.h"
#include "model/ParameterDetails.h"

namespace tessary {

std::string GetParameter(const std::string& text, const std::string& objectName);
void ParseDetails(ParameterDetails& params, const std::string& objectName, const std::string& text);
void AddParameterHelp(ParameterDetails& params, const Attributes& descriptions, bool override);

}  // namespace tessary
