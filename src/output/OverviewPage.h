#pragma once
// The start page a run writes when the project's configuration gives it no overview of its own:
// the database at a glance.
#include <string>

#include "output/OutputFiles.h"
#include "output/PageParts.h"

namespace tessary::inline output {

// The body of the overview: how many objects of each kind each schema holds (each kind linked to
// its list), how many of them are described, the schemas' diagrams, and (on a site) a search box.
// Read from the lists once every page is written.
std::string OverviewHtml(const PageSetup& setup, const OutputLists& lists);

}  // namespace tessary::inline output
