#include "output/SitePages.h"

#include <filesystem>

#include "foundation/ErrorHandler.h"
#include "foundation/FileLocations.h"
#include "foundation/VbText.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"
#include "output/SiteData.h"
#include "output/SiteFiles.h"
#include "output/SummaryPages.h"
#include "run/HTMLGenerator.h"

namespace tessary {
namespace {

void WritePage(HTMLGenerator& gen, const std::string& file, const std::string& title, const std::string& body) {
  std::string page = ReplaceNoCase(gen.TemplateAt, "##spTemplate", gen.ProjectName + " - " + title);
  page = vb::Replace(page, "##divOutputType", OutputTypeMarker(gen));
  page = FillSummaryTemplate(gen, page, "", title, body);
  const std::string path = OutputPath(gen, file);
  WriteTextFile(path, page);
  AddOutputFile(gen, path);
}

}  // namespace

void AddSiteToTemplates(HTMLGenerator& gen) {
  gen.TemplateSP = WithSiteHead(gen.TemplateSP);
  gen.TemplateAt = WithSiteHead(gen.TemplateAt);
}

void WriteSite(HTMLGenerator& gen) {
  try {
    const SiteContents site{
        gen.ProjectName,      *gen.Procs,      gen.CategoryDescriptions, gen.CategoryMembers, gen.AppliesToDescriptions,
        gen.AppliesToMembers, gen.ExampleList, gen.CaseSensitive,        gen.IncludeSource};
    for (const std::string& path : WriteSiteFiles(site, gen.OutputDirectory, SupportFolder())) AddOutputFile(gen, path);
    WritePage(gen, kKeywordPageName, "Index", KeywordIndexHtml(site));
    WritePage(gen, kSearchPageName, "Search", SearchPageHtml());
    const std::string index = OutputPath(gen, "index.html");
    std::error_code ec;
    std::filesystem::copy_file(OutputPath(gen, "default.html"), index,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) AddOutputFile(gen, index);
  } catch (...) {
    RethrowWithPrefix("HTMLGenerator::WriteSite::");
  }
}

}  // namespace tessary
