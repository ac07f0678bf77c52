#include "output/SummaryPages.h"

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"

namespace tessary::inline output {
namespace {

void WriteSummaryPage(const PageSetup& setup, OutputLists& lists, const std::string& name,
                      const std::string& description, const Attributes& members, bool linkClass,
                      SummaryPageName pageName) {
  const RunOptions& options = setup.Options;
  Attributes group =
      LoadMembers(members.Exists(name) ? members.Item(name)->Value.str() : std::string(), options.CaseSensitive);
  if (group.Count() == 0) return;
  group.SortByKey(1);
  std::string links;
  for (const auto& member : group) {
    links += (linkClass ? "<a  class='clsSectionLink' href=\"" : "<a href=\"") + member->Value + "\">" +
             HtmlEscape(member->Key) + "</a><br>";
  }
  std::string page = ReplaceNoCase(setup.Templates.TemplateAt, "##spTemplate", options.ProjectName + " - " + name);
  page = vb::Replace(page, "##divOutputType", OutputTypeMarker(options));
  page = FillSummaryTemplate(setup, page, description, name, links);
  WriteOutputFile(lists, options.OutputDirectory, pageName(name), page);
}

}  // namespace

std::string GroupPageName(const std::string& group) { return group + "_at.html"; }

std::string KindPageName(const std::string& heading) { return vb::Replace(vb::LCase(heading), " ", "-") + ".html"; }

std::string FillSummaryTemplate(const PageSetup& setup, std::string page, const std::string& description,
                                const std::string& headerTitle, const std::string& links) {
  page = ReplaceNoCase(page, "##StyleSheet", kStyleSheetName);
  page = ReplaceNoCase(page, "##TemplateLinks", links);
  page = ReplaceNoCase(page, "##TopMenu", "");
  page = ReplaceNoCase(page, "##TemplateDesc", description);
  page = ReplaceNoCase(page, "##TemplateCopy", setup.Configuration.NoticeText);
  return ReplaceNoCase(page, "##TemplateHeader",
                       BuildPageHeader(setup.Options, setup.Configuration.ProjectPageHeader, headerTitle));
}

void WriteAppliesToSection(const PageSetup& setup, OutputLists& lists, const Attributes& list,
                           const Attributes& members, bool linkClass, SummaryPageName pageName) {
  std::string failures;
  int32_t number = 0;
  for (const auto& entry : list) {
    try {
      WriteSummaryPage(setup, lists, entry->Key, entry->Value, members, linkClass, pageName);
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

void WriteAppliesTo(const PageSetup& setup, const Attributes& appliesToMembers, OutputLists& lists) {
  WriteAppliesToSection(setup, lists, setup.Configuration.AppliesToDescriptions, appliesToMembers, true, GroupPageName);
}

}  // namespace tessary::output
