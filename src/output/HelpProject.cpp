#include "output/HelpProject.h"

#include "foundation/ErrorHandler.h"
#include "foundation/FileIO.h"
#include "foundation/VbText.h"
#include "output/OverviewPage.h"
#include "output/SiteData.h"
#include "output/SummaryPages.h"

namespace fs = std::filesystem;

namespace tessary::inline output {
namespace {

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// Copies a support file into the output folder (in place of a read-only copy of an earlier run
// too); warns when the source is missing. A file that is already the target (a project's own
// script with the output in its source folder) stays as it is. The copy is recorded for the clean-up.
void CopySupportFile(UserInterface& host, OutputLists& lists, const std::string& outputDirectory,
                     const fs::path& source, const std::string& name, const std::string& warning) {
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) {
    host.Message(warning, "Tessary Warning", MsgButtons::OK, MsgIcon::Information);
    return;
  }
  if (SameFile(source, OutputPath(outputDirectory, name))) return;
  CopyOutputFile(lists, outputDirectory, source, name);
}

// The output folder is the source folder and the project brings its own script: it stays as it is.
bool ProjectScriptIsTarget(const RunOptions& options) {
  return !options.SourceDirectory.empty() &&
         SameFile(fs::path(options.SourceDirectory) / kScriptName, OutputPath(options.OutputDirectory, kScriptName));
}

// The pages written so far go into the project's [FILES] section: the compiler finds pages by
// following plain links only, and the classic layout reaches the source pages through menu objects.
std::string ListPagesInProject(const OutputLists& lists, const std::string& project) {
  std::string pages;
  for (const auto& item : lists.OutputFiles) {
    const fs::path file = fs::path(item->Value.str()).filename();
    if (vb::EqualsNoCase(file.extension().string(), ".html")) pages += file.string() + "\r\n";
  }
  const int32_t section = vb::InStr(project, "[FILES]", vb::Compare::Text);
  if (section == 0) return project + "\r\n[FILES]\r\n" + pages;
  const int32_t lineEnd = vb::InStr(section, project, "\n");
  if (lineEnd == 0) return project + "\r\n" + pages;
  return vb::Left(project, lineEnd) + pages + vb::Mid(project, lineEnd + 1);
}

}  // namespace

void CheckOutputFolder(const PageSetup& setup, OutputLists& lists) {
  const RunOptions& options = setup.Options;
  RemoveStaleTemporaryFiles(options.OutputDirectory);  // the run holds the folder: no other run writes there
  const std::string help = vb::Trim(options.HelpFileName);
  std::vector<std::string> names{help,           help + ".hhc",  help + ".hhk", vb::Trim(options.ProjectName) + ".hhp",
                                 "default.html", kStyleSheetName};
  if (!ProjectScriptIsTarget(options)) names.emplace_back(kScriptName);
  if (options.WriteSite) {
    names.insert(names.end(), {"index.html", kKeywordPageName, kSearchPageName, kSiteDataName, kSearchIndexName,
                               kSiteScriptName, kSiteStyleName});
  }
  CheckOutputFiles(lists, options.OutputDirectory, names);
}

void WriteHHP(const PageSetup& setup, OutputLists& lists) {
  const RunOptions& options = setup.Options;
  WithPrefix("HTMLGenerator::WriteHHP::", [&] {
    std::string text = ReplaceNoCase(setup.Templates.TemplateHHP, "##TemplateProject", options.ProjectName);
    text = ReplaceNoCase(text, "##TemplateFile", options.HelpFileName);
    text = ListPagesInProject(lists, text);
    WriteOutputFile(lists, options.OutputDirectory, vb::Trim(options.ProjectName) + ".hhp", text);
  });
}

void WriteDefault(const PageSetup& setup, const fs::path& supportFolder, UserInterface& host, OutputLists& lists) {
  const RunOptions& options = setup.Options;
  WithPrefix("HTMLGenerator::WriteDefault::", [&] {
    std::string page = setup.Templates.TemplateAt;
    if (!options.ClassicOutput) page = ReplaceNoCase(page, "##spTemplateTitle", options.ProjectName);
    page = ReplaceNoCase(page, "##spTemplate", options.ProjectName);
    page = vb::Replace(page, "##divOutputType", OutputTypeMarker(options));
    // Without an overview of the project's own, the start page gives the database at a glance.
    const std::string& overview = setup.Configuration.Overview;
    page = overview.empty() ? FillSummaryTemplate(setup, page, "", "Overview", OverviewHtml(setup, lists))
                            : FillSummaryTemplate(setup, page, ReplaceNoCase(overview, "\r\n", "<br>"), "Overview", "");
    WriteOutputFile(lists, options.OutputDirectory, "default.html", page);
  });
  CopySupportFile(host, lists, options.OutputDirectory, supportFolder / kStyleSheetName, kStyleSheetName,
                  "Unable to locate CSS stylesheet.  Compiled output may not be formatted correctly.  Please "
                  "contact technical support.");
  // A project may bring its own script beside its SQL files.
  fs::path scriptSource = fs::path(options.SourceDirectory) / kScriptName;
  std::error_code ec;
  if (options.SourceDirectory.empty() || !fs::is_regular_file(scriptSource, ec))
    scriptSource = supportFolder / kScriptName;
  CopySupportFile(host, lists, options.OutputDirectory, scriptSource, kScriptName,
                  "Unable to locate formatting JavaScript file.  Compiled output may not be formatted correctly.  "
                  "Please contact technical support.");
}

}  // namespace tessary::output
