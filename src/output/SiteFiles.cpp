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
    for (const auto& proc : site.Procs) {
      const std::string svg = CallGraphSvg(site.Procs, *proc);
      if (!svg.empty()) write(CallGraphFileName(*proc), svg);
    }
    write(kSiteDataName, SiteDataScript(site));
    write(kSearchIndexName, SearchIndexScript(site));
    for (const char* name : {kSiteScriptName, kSiteStyleName})
      written.push_back(CopyOutputFile(lists, outputDirectory.string(), supportFolder / name, name));
    return written;
  });
}

}  // namespace tessary::output
