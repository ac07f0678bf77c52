/*
 * Draws the graphs first, because the site data needs their sizes. Each non-empty drawing is
 * written and its size recorded. The data and search scripts are then built from a copy of site
 * whose Graphs points at those sizes. Finally, the script and stylesheet are copied from the
 * support folder.
 */
#include "output/SiteFiles.h"

#include "foundation/ErrorHandler.h"
#include "model/ProcDetails.h"
#include "output/CallGraph.h"
#include "output/OutputFiles.h"

namespace tessary::inline output {

namespace fs = std::filesystem;

std::vector<std::string> WriteSiteFiles(const SiteContents& site, const fs::path& outputDirectory,
                                        const fs::path& supportFolder, OutputLists& lists) {
  return WithPrefix("Site::WriteSiteFiles::", [&] {
    std::vector<std::string> written;
    const auto write = [&](const std::string& name, const std::string& text) {
      written.push_back(WriteOutputFile(lists, outputDirectory.string(), name, text));
    };
    std::map<std::string, SvgSize> graphs;
    const auto writeGraph = [&](const std::string& name, const std::string& svg) {
      // An empty drawing writes no file and records no size, so the item gets no graph link.
      if (svg.empty()) return;
      write(name, svg);
      graphs[name] = SvgSizeOf(svg);
    };
    for (const auto& proc : site.Procs) writeGraph(CallGraphFileName(*proc), CallGraphSvg(site.Procs, *proc));
    if (site.Objects) {
      for (const auto& object : *site.Objects) writeGraph(ObjectGraphFileName(*object), ObjectGraphSvg(*object));
    }
    // A copy, so the caller's SiteContents is unchanged; the pointer to the local map is used only
    // inside this call.
    SiteContents drawn = site;
    drawn.Graphs = &graphs;
    write(kSiteDataName, SiteDataScript(drawn));
    write(kSearchIndexName, SearchIndexScript(drawn));
    for (const char* name : {kSiteScriptName, kSiteStyleName})
      written.push_back(CopyOutputFile(lists, outputDirectory.string(), supportFolder / name, name));
    return written;
  });
}

}  // namespace tessary::output
