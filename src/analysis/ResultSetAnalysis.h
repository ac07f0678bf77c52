#pragma once
// Finding the SELECTs of a procedure that return rows, with their columns and data sources.
#include <string>

namespace tessary {

class HTMLGenerator;

// text: the procedure's prepared statement text, CR LF pairs already replaced by blanks.
void CheckResultSets(HTMLGenerator& gen, const std::string& text);

}  // namespace tessary
