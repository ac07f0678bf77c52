/*
 * Writes the summary pages that list the members of a category, group or kind, each entry linking
 * to its page with a short description beside it. RecordPageSummary shortens descriptions and
 * records them per file, so a list shows summaries only for pages recorded before the list is
 * built. MemberListHtml groups entries by schema. WriteListPage fills the page template and writes
 * the file, and WriteAppliesToSection writes one page per list entry while collecting failures.
 */
#include "output/SummaryPages.h"

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "output/HtmlSanitizer.h"
#include "output/PageAnchors.h"
#include "output/SchemaNames.h"
#include "output/SiteData.h"
#include "sqltext/HiddenMarks.h"

namespace tessary::inline output {
namespace {

void WriteSummaryPage(const PageSetup& setup, OutputLists& lists, const std::string& name,
                      const std::string& description, const Attributes& members, bool linkClass,
                      SummaryPageName pageName) {
  const RunOptions& options = setup.Options;
  // A group's member names are held as one string in members and loaded with the run's case rule.
  // A group with no entry, or with no members, gets no page.
  Attributes group =
      LoadMembers(members.Exists(name) ? members.Item(name)->Value.str() : std::string(), options.CaseSensitive);
  if (group.Count() == 0) return;
  group.SortByKey(1);
  WriteListPage(setup, lists, pageName(name), name, description, MemberListHtml(lists, group, linkClass));
}

// The summary of a member's page; an example page has its procedure's.
const std::string* SummaryOf(const OutputLists& lists, const std::string& file) {
  auto found = lists.PageSummaries.find(file);
  // Example pages fall back: "Foo_EX.html" with no summary of its own takes the one recorded under
  // "Foo".
  if (found == lists.PageSummaries.end() && vb::Right(file, 8) == "_EX.html")
    found = lists.PageSummaries.find(vb::Left(file, vb::Len(file) - 8));
  return found == lists.PageSummaries.end() ? nullptr : &found->second;
}

std::string EntriesHtml(const OutputLists& lists, const std::vector<const AttributeItem*>& members, bool linkClass) {
  std::string html = "<ul class=\"tsEntries\">";
  for (const AttributeItem* member : members) {
    const std::string file = member->Value.str();
    html += "<li>" + std::string(linkClass ? "<a  class='clsSectionLink' href=\"" : "<a href=\"") + UrlPath(file) +
            "\">" + HtmlEscape(member->Key) + "</a>";
    // The summary span is added only when a summary is recorded and non-empty; the member name and
    // the summary are both HTML-escaped.
    if (const std::string* summary = SummaryOf(lists, file); summary && !summary->empty())
      html += " <span class=\"tsEntryText\">" + HtmlEscape(*summary) + "</span>";
    html += "</li>";
  }
  return html + "</ul>\r\n";
}

}  // namespace

std::string ShortDescription(const std::string& description) {
  constexpr size_t kLongest = 160;
  const std::string text = HtmlToText(RestoreHiddenMarks(description));
  const size_t sentence = text.find(". ");
  // A first sentence ending before 160 is kept with its period, so "Lists orders. Then more" gives
  // "Lists orders.". Otherwise text of up to 160 characters is kept whole.
  if (sentence != std::string::npos && sentence < kLongest) return text.substr(0, sentence + 1);
  if (text.size() <= kLongest) return text;
  // Longer text is cut at the last blank at or before index 160, dropping that blank. When that
  // blank would leave fewer than 80 characters, or there is none, the cut is at 160.
  size_t cut = text.rfind(' ', kLongest);
  if (cut == std::string::npos || cut < kLongest / 2) cut = kLongest;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // never inside a character
  return text.substr(0, cut) + "\xE2\x80\xA6";
}

void RecordPageSummary(OutputLists& lists, const std::string& file, const std::string& description) {
  // Recording a file again replaces its summary.
  lists.PageSummaries[file] = ShortDescription(description);
}

std::string MemberListHtml(const OutputLists& lists, const Attributes& sortedMembers, bool linkClass) {
  const std::vector<SchemaGroup> groups = BySchema(sortedMembers);
  // With every member in one schema, the list has no headings.
  if (groups.size() == 1) return EntriesHtml(lists, groups.front().Members, linkClass);
  std::string html;
  PageIds ids("");
  for (const SchemaGroup& group : groups) {
    // Each schema heading gets an anchor id built from "schema-" and the schema's slug, passed
    // through this list's PageIds.
    const std::string id = ids.Claim("schema-" + AnchorSlug(group.Schema));
    html += SectionHeading(id, HtmlEscape(group.Schema)) + "\r\n" + EntriesHtml(lists, group.Members, linkClass);
  }
  return html;
}

void WriteListPage(const PageSetup& setup, OutputLists& lists, const std::string& file, const std::string& title,
                   const std::string& description, const std::string& body) {
  const RunOptions& options = setup.Options;
  std::string page = ReplaceNoCase(setup.Templates.TemplateAt, "##spTemplate", options.ProjectName + " - " + title);
  page = vb::Replace(page, "##divOutputType", OutputTypeMarker(options));
  page = FillSummaryTemplate(setup, page, description, title, body);
  WriteOutputFile(lists, options.OutputDirectory, file, page);
}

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
      // Failures are joined with "; ", and only the last failure's number is kept for the error
      // raised afterwards.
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
