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
    for (const auto& proc : site.Procs) {
      const std::string svg = CallGraphSvg(site.Procs, *proc);
      if (!svg.empty()) write(CallGraphFileName(*proc), svg);
    }
    write(kSiteDataName, SiteDataScript(site));
    write(kSearchIndexName, SearchIndexScript(site));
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
