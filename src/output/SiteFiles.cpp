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
      const std::string path = ClaimOutputFile(lists, outputDirectory.string(), name);
      WriteTextFile(path, text);
      AddOutputFile(lists, path);
      written.push_back(path);
    };
    std::map<std::string, SvgSize> graphs;
    const auto writeGraph = [&](const std::string& name, const std::string& svg) {
      if (svg.empty()) return;
      write(name, svg);
      graphs[name] = SvgSizeOf(svg);
    };
    for (const auto& proc : site.Procs) writeGraph(CallGraphFileName(*proc), CallGraphSvg(site.Procs, *proc));
    if (site.Objects) {
      for (const auto& object : *site.Objects) writeGraph(ObjectGraphFileName(*object), ObjectGraphSvg(*object));
    }
    SiteContents drawn = site;
    drawn.Graphs = &graphs;
    write(kSiteDataName, SiteDataScript(drawn));
    write(kSearchIndexName, SearchIndexScript(drawn));
    for (const char* name : {kSiteScriptName, kSiteStyleName}) {
      const fs::path target = ClaimOutputFile(lists, outputDirectory.string(), name);
      std::error_code ec;
      fs::copy_file(supportFolder / name, target, fs::copy_options::overwrite_existing, ec);
      if (ec) {
        RaiseError(
            ErrInvalidArgument, "Site",
            "Unable to copy [" + (supportFolder / name).string() + "] to [" + target.string() + "]: " + ec.message());
      }
      AddOutputFile(lists, target.string());
      written.push_back(target.string());
    }
    return written;
  });
}

}  // namespace tessary::output
