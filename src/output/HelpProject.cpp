#include <filesystem>

#include "foundation/ErrorHandler.h"
#include "foundation/FileLocations.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"
#include "output/SummaryPages.h"
#include "run/HTMLGenerator.h"

namespace fs = std::filesystem;

namespace tessary {
namespace {

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// Copies a support file over the target (clearing a read-only target first); warns when the source
// is missing. Returns whether the target is a file of the run's own, to be removed by the clean-up.
bool CopySupportFile(HTMLGenerator& gen, const fs::path& source, const fs::path& target, const std::string& warning) {
  std::error_code ec;
  if (fs::exists(target, ec)) fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ec);
  if (!fs::is_regular_file(source, ec)) {
    gen.Ask(warning, "Tessary Warning", MsgButtons::OK, MsgIcon::Information);
    return false;
  }
  if (SameFile(source, target)) return false;
  fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
  if (ec) WriteLog("Unable to copy [" + source.string() + "] to [" + target.string() + "]: " + ec.message(), LogAlways);
  return !ec;
}

void WriteSummaryPage(HTMLGenerator& gen, const std::string& name, const std::string& description,
                      const Attributes& members, bool linkClass) {
  Attributes group =
      LoadMembers(members.Exists(name) ? members.Item(name)->Value : std::string(), gen.CaseSensitive, false);
  if (group.Count() == 0) return;
  group.SortByKey(1);
  std::string links;
  for (const auto& member : group) {
    links += (linkClass ? "<a  class='clsSectionLink' href=\"" : "<a href=\"") + member->Value + "\">" +
             HtmlEscape(member->Key) + "</a><br>";
  }
  std::string page = ReplaceNoCase(gen.TemplateAt, "##spTemplate", gen.ProjectName + " - " + name);
  page = vb::Replace(page, "##divOutputType", OutputTypeMarker(gen));
  page = FillSummaryTemplate(gen, page, description, name, links);
  const std::string path = OutputPath(gen, name + "_at.html");
  WriteTextFile(path, page);
  AddOutputFile(gen, path);
}

// The pages written so far go into the project's [FILES] section: the compiler finds pages by
// following plain links only, and the classic layout reaches the source pages through menu objects.
std::string ListPagesInProject(const HTMLGenerator& gen, const std::string& project) {
  std::string pages;
  for (const auto& item : gen.OutputFiles) {
    const fs::path file = fs::path(item->Value).filename();
    if (vb::EqualsNoCase(file.extension().string(), ".html")) pages += file.string() + "\r\n";
  }
  const int32_t section = vb::InStr(project, "[FILES]", vb::Compare::Text);
  if (section == 0) return project + "\r\n[FILES]\r\n" + pages;
  const int32_t lineEnd = vb::InStr(section, project, "\n");
  if (lineEnd == 0) return project + "\r\n" + pages;
  return vb::Left(project, lineEnd) + pages + vb::Mid(project, lineEnd + 1);
}

}  // namespace

std::string FillSummaryTemplate(const HTMLGenerator& gen, std::string page, const std::string& description,
                                const std::string& headerTitle, const std::string& links) {
  page = ReplaceNoCase(page, "##StyleSheet", kStyleSheetName);
  page = ReplaceNoCase(page, "##TemplateLinks", links);
  page = ReplaceNoCase(page, "##TopMenu", "");
  page = ReplaceNoCase(page, "##TemplateDesc", description);
  page = ReplaceNoCase(page, "##TemplateCopy", gen.NoticeText);
  return ReplaceNoCase(page, "##TemplateHeader", BuildPageHeader(gen, gen.ProjectPageHeader, headerTitle));
}

void HTMLGenerator::WriteHHP() {
  try {
    std::string text = ReplaceNoCase(TemplateHHP, "##TemplateProject", ProjectName);
    text = ReplaceNoCase(text, "##TemplateFile", HelpFileName);
    text = ListPagesInProject(*this, text);
    const std::string path = OutputPath(*this, vb::Trim(ProjectName) + ".hhp");
    WriteTextFile(path, text);
    AddOutputFile(*this, path);
  } catch (...) {
    RethrowWithPrefix("HTMLGenerator::WriteHHP::");
  }
}

void HTMLGenerator::WriteDefault() {
  try {
    std::string page = TemplateAt;
    if (!ClassicOutput) page = ReplaceNoCase(page, "##spTemplateTitle", ProjectName);
    page = ReplaceNoCase(page, "##spTemplate", ProjectName);
    page = vb::Replace(page, "##divOutputType", OutputTypeMarker(*this));
    page = FillSummaryTemplate(*this, page, ReplaceNoCase(Overview, "\r\n", "<br>"), "Overview", "");
    const std::string path = OutputPath(*this, "default.html");
    WriteTextFile(path, page);
    AddOutputFile(*this, path);
  } catch (...) {
    RethrowWithPrefix("HTMLGenerator::WriteDefault::");
  }
  const fs::path styleTarget = OutputPath(*this, kStyleSheetName);
  if (CopySupportFile(*this, SupportFolder() / kStyleSheetName, styleTarget,
                      "Unable to locate CSS stylesheet.  Compiled output may not be formatted correctly.  Please "
                      "contact technical support.")) {
    AddOutputFile(*this, styleTarget.string());
  }
  // A project may bring its own script beside its SQL files.
  fs::path scriptSource = fs::path(SourceDirectory) / kScriptName;
  std::error_code ec;
  if (SourceDirectory.empty() || !fs::is_regular_file(scriptSource, ec)) scriptSource = SupportFolder() / kScriptName;
  const fs::path scriptTarget = OutputPath(*this, kScriptName);
  if (CopySupportFile(*this, scriptSource, scriptTarget,
                      "Unable to locate formatting JavaScript file.  Compiled output may not be formatted correctly.  "
                      "Please contact technical support.")) {
    AddOutputFile(*this, scriptTarget.string());
  }
}

void WriteAppliesToSection(HTMLGenerator& gen, const Attributes& list, const Attributes& members, bool linkClass) {
  // A page that fails does not keep the later pages from being written; the failures are raised after.
  std::string failures;
  int32_t number = 0;
  for (const auto& entry : list) {
    try {
      WriteSummaryPage(gen, entry->Key, entry->Value, members, linkClass);
    } catch (...) {
      const TessaryError error = CurrentError();
      failures += (failures.empty() ? "" : "; ") + error.Description;
      number = error.Number;
    }
  }
  if (!failures.empty()) {
    RaiseError(number, "HTMLGenerator",
               (linkClass ? "HTMLGenerator::WriteAppliesTo::" : "HTMLGenerator::WriteAppliesToSection::") + failures);
  }
}

void HTMLGenerator::WriteAppliesTo() { WriteAppliesToSection(*this, AppliesToDescriptions, AppliesToMembers, true); }

}  // namespace tessary
