#pragma once
// Reading RAISERROR statements into a procedure's ErrorDetails.
#include <string>

#include "model/ErrorDetails.h"

namespace tessary {

void ProcessSystemMessage(ErrorDetails& errors, const std::string& objectName, const std::string& text);
void ParseTSQLDetails(ErrorDetails& errors, const std::string& objectName, const std::string& text);

}  // namespace tessary
