#include "analysis/RaisedErrors.h"

namespace tessary {

void ProcessSystemMessage(ErrorDetails& errors, const std::string& objectName, const std::string& text) {
  ParseTSQLDetails(errors, objectName, text);
}
void ParseTSQLDetails(ErrorDetails&, const std::string&, const std::string&) {}

}  // namespace tessary
