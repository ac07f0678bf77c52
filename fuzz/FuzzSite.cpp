// The site writer: one script is analysed into a catalogue as FuzzScript does, linked as a build
// links it, and every text of the site is made from it: the sidebar data, the search index, the
// keyword page, each procedure's call graph and the sanitized author text of every page. Names,
// descriptions and tags come from the input, so whatever an author or a name may hold reaches the
// writers: a crash, a leak or a hang is a finding, and so is a data script that a name could end.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "output/AuthorText.h"
#include "output/CallGraph.h"
#include "output/ProcedurePages.h"
#include "output/SiteData.h"

using namespace tessary;

namespace {

// A script of the site must not be ended early by the text it carries.
void CheckScript(const std::string& script) {
  if (script.find("</script") != std::string::npos || script.find("</SCRIPT") != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  RunOptions options;
  options.CaseSensitive = data[0] & 1;
  options.IncludeSource = data[0] & 2;
  options.IncludeRaiseErrors = data[0] & 4;
  Catalogue catalogue;
  fuzz::AnalyseScript(options, fuzz::Text(data + 1, size - 1), catalogue);
  SanitizeAuthorText(catalogue.Procs);
  SanitizeAuthorText(catalogue.Objects);
  LinkCatalogue(catalogue, 1);
  const std::string project = "Fuzz";
  Attributes categories, members, groups, groupMembers, examples, kinds;
  const SiteContents site{project,  catalogue.Procs, categories,          members, groups, groupMembers, examples,
                          options.CaseSensitive, options.IncludeSource, &catalogue.Objects, &kinds};
  CheckScript(SiteDataScript(site));
  CheckScript(SearchIndexScript(site));
  (void)KeywordIndexHtml(site);
  for (const auto& proc : catalogue.Procs) (void)CallGraphSvg(catalogue.Procs, *proc);
  return 0;
}
