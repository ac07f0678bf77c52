#pragma once
// The example page ("_EX.html") of a procedure, and SQL as pages show it.
#include <string>
#include <vector>

#include "foundation/Attributes.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"

namespace tessary::inline output {

// Writes the example page, lists the example, and returns the entry that the procedure page's
// example menu offers; nothing is written (and the entry is empty) without a name or an example.
std::string WriteExample(const PageSetup& setup, OutputLists& lists, const std::string& name,
                         const std::string& pageHeader, const std::string& file, const std::string& example,
                         const std::string& description);
// SQL as HTML, coloured when the options ask for it (plain when the colouring fails), one entry per
// line of sql; the colouring's markup may open on one line and close on a later one. execs: the
// executed procedures the colouring marks, or null.
std::vector<std::string> SqlLines(const PageSetup& setup, const std::string& sql, const Attributes* execs);

}  // namespace tessary::output
