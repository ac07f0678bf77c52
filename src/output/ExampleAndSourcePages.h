#pragma once
// The example page ("_EX.html") and the source page ("_src.html") of a procedure.
#include <string>

#include "foundation/Attributes.h"

namespace tessary {

class HTMLGenerator;

// Writes the example page and returns the entry that the procedure page's example menu offers;
// nothing is written (and the entry is empty) without a name or an example.
std::string WriteExample(HTMLGenerator& gen, const std::string& name, const std::string& pageHeader,
                         const std::string& file, const std::string& example, const std::string& description);
void WriteSourceCode(HTMLGenerator& gen, const std::string& source, const std::string& name, const std::string& file,
                     const std::string& pageHeader, const Attributes& execs);

}  // namespace tessary
