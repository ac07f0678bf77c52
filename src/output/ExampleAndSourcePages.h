#pragma once
// The example page ("_EX.html") and the source page ("_src.html") of a procedure.
#include <string>

#include "foundation/Attributes.h"
#include "foundation/UserInterface.h"
#include "model/ProcDetails.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"

namespace tessary::inline output {

// Writes the example page, lists the example, and returns the entry that the procedure page's
// example menu offers; nothing is written (and the entry is empty) without a name or an example.
std::string WriteExample(const PageSetup& setup, OutputLists& lists, const std::string& name,
                         const std::string& pageHeader, const std::string& file, const std::string& example,
                         const std::string& description);
// The source page; the source is coloured when the options ask for it, and the names of the other
// procedures of procs link to their pages.
void WriteSourceCode(const PageSetup& setup, const ProcDetails& procs, UserInterface& host, OutputLists& lists,
                     const std::string& source, const std::string& name, const std::string& file,
                     const std::string& pageHeader, const Attributes& execs);

}  // namespace tessary::output
