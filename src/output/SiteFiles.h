#pragma once
// Writing the site's own files beside the pages.
#include <filesystem>
#include <string>
#include <vector>

#include "output/OutputFiles.h"
#include "output/SiteData.h"

namespace tessary::inline output {

// Writes each procedure's call graph, the site data, the search index, and the site's script and
// stylesheet (copied from the support folder) into the output folder, each claimed and recorded in
// the lists. Returns the paths written. A file that cannot be written or claimed, or a support file
// that is missing, raises an error.
std::vector<std::string> WriteSiteFiles(const SiteContents& site, const std::filesystem::path& outputDirectory,
                                        const std::filesystem::path& supportFolder, OutputLists& lists);

}  // namespace tessary::output
