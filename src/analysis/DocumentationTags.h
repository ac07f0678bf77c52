#pragma once
// The documentation tags that authors write in a procedure's comments.
#include <string>

#include "model/ProcDetails.h"

namespace tessary {

class HTMLGenerator;

// Reads the tags of the comments into the record (description, example, see-also, parameters, ...).
void AddHelp(HTMLGenerator& gen, ProcDetail& proc, const std::string& comments);
std::string GetPageHeaderHelp(HTMLGenerator& gen, const std::string& comments);
void AddAppliesToHelp(HTMLGenerator& gen, const std::string& comments, const std::string& procName);

}  // namespace tessary
