/*
 * AddSiteToTemplates makes the three page templates load the site's stylesheet and scripts.
 * WriteSite, run after the pages, gathers a SiteContents from the options, configuration,
 * catalogue and lists. It then writes the site's files, the index and search pages, and a copy of
 * the start page.
 */
#include "output/SitePages.h"

#include <filesystem>

#include "foundation/ErrorHandler.h"
#include "foundation/FileLocations.h"
#include "foundation/VbText.h"
#include "output/SiteData.h"
#include "output/SiteFiles.h"
#include "output/SummaryPages.h"

namespace tessary::inline output {

void AddSiteToTemplates(PageTemplates& templates) {
  templates.TemplateSP = WithSiteHead(templates.TemplateSP);
  templates.TemplateAt = WithSiteHead(templates.TemplateAt);
  templates.TemplateObject = WithSiteHead(templates.TemplateObject);
}

void WriteSite(const PageSetup& setup, const Catalogue& catalogue, OutputLists& lists) {
  WithPrefix("HTMLGenerator::WriteSite::", [&] {
    const RunOptions& options = setup.Options;
    const ProjectConfiguration& configuration = setup.Configuration;
    // The fields follow the declaration order of SiteContents. Graphs is left null because
    // WriteSiteFiles fills it after drawing the graphs.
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
                            &lists.KindMembers,
                            nullptr,
                            &lists.PageSummaries,
                            &lists.SchemaPages};
    WriteSiteFiles(site, options.OutputDirectory, SupportFolder(), lists);
    WriteListPage(setup, lists, kKeywordPageName, "Index", "", KeywordIndexHtml(site));
    WriteListPage(setup, lists, kSearchPageName, "Search", "", SearchPageHtml());
    // default.html must already be in the output folder, because it is copied as index.html.
    CopyOutputFile(lists, options.OutputDirectory, OutputPath(options.OutputDirectory, "default.html"), "index.html");
  });
}

}  // namespace tessary::inline output
