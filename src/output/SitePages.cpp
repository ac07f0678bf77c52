#include "output/SitePages.h"

#include <filesystem>

#include "foundation/ErrorHandler.h"
#include "foundation/FileLocations.h"
#include "foundation/VbText.h"
#include "output/SiteData.h"
#include "output/SiteFiles.h"
#include "output/SummaryPages.h"

namespace tessary::inline output {
namespace {

void WritePage(const PageSetup& setup, OutputLists& lists, const std::string& file, const std::string& title,
               const std::string& body) {
  const RunOptions& options = setup.Options;
  std::string page = ReplaceNoCase(setup.Templates.TemplateAt, "##spTemplate", options.ProjectName + " - " + title);
  page = vb::Replace(page, "##divOutputType", OutputTypeMarker(options));
  page = FillSummaryTemplate(setup, page, "", title, body);
  WriteOutputFile(lists, options.OutputDirectory, file, page);
}

}  // namespace

void AddSiteToTemplates(PageTemplates& templates) {
  templates.TemplateSP = WithSiteHead(templates.TemplateSP);
  templates.TemplateAt = WithSiteHead(templates.TemplateAt);
  templates.TemplateObject = WithSiteHead(templates.TemplateObject);
}

void WriteSite(const PageSetup& setup, const Catalogue& catalogue, OutputLists& lists) {
  WithPrefix("HTMLGenerator::WriteSite::", [&] {
    const RunOptions& options = setup.Options;
    const ProjectConfiguration& configuration = setup.Configuration;
    const SiteContents site{options.ProjectName,
                            catalogue.Procs,
                            configuration.CategoryDescriptions,
                            lists.CategoryMembers,
                            configuration.AppliesToDescriptions,
                            catalogue.AppliesToMembers,
                            lists.ExampleList,
                            options.CaseSensitive,
                            options.IncludeSource,
                            &catalogue.Objects,
                            &lists.KindMembers};
    WriteSiteFiles(site, options.OutputDirectory, SupportFolder(), lists);
    WritePage(setup, lists, kKeywordPageName, "Index", KeywordIndexHtml(site));
    WritePage(setup, lists, kSearchPageName, "Search", SearchPageHtml());
    CopyOutputFile(lists, options.OutputDirectory, OutputPath(options.OutputDirectory, "default.html"), "index.html");
  });
}

}  // namespace tessary::output
