#include "output/ContentsAndIndex.h"

#include "foundation/ErrorHandler.h"
#include "foundation/Utf8.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "model/ProcDetails.h"
#include "model/ProjectConfiguration.h"
#include "model/SqlObjects.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"
#include "output/SummaryPages.h"

namespace tessary::inline output {
namespace {

void WriteSitemapFile(const RunOptions& options, OutputLists& lists, const std::string& extension,
                      const std::string& text) {
  WriteOutputFile(lists, options.OutputDirectory, vb::Trim(options.HelpFileName) + extension, text);
}

// A name as the help file's contents and index hold it: each dotted part of more than the 128
// characters SQL Server allows in an identifier is cut to 128 (the help compiler fails on keys of
// a few thousand characters), and the cut is logged. The page itself keeps the whole name.
std::string HelpFileKey(const std::string& name) {
  constexpr int32_t kLongestIdentifier = 128;
  if (name.size() <= static_cast<size_t>(kLongestIdentifier)) return HtmlEscape(name);
  std::string key;
  bool cut = false;
  for (const auto& part : vb::Split(name, ".")) {
    if (!key.empty()) key += ".";
    if (utf8::CodePointCount(part) > kLongestIdentifier) {
      key += utf8::CutCodePoints(part, kLongestIdentifier);
      cut = true;
    } else {
      key += part;
    }
  }
  if (cut)
    WriteLog("The name [" + key + "...] is longer than the " + std::to_string(kLongestIdentifier) +
                 " characters SQL Server allows; it is shortened in the help file's contents and index.",
             LogAlways);
  return HtmlEscape(key);
}

// The contents entries of one list (categories, groups or kinds), and its summary pages.
std::string WriteHHCSection(const PageSetup& setup, OutputLists& lists, const Attributes& list,
                            const Attributes& members, SummaryPageName pageName) {
  return WithPrefix("HTMLGenerator::WriteHHCSection::", [&] {
    std::string text;
    for (const auto& entry : list) {
      const std::string& name = entry->Key;
      Attributes group =
          LoadMembers(members.Exists(name) ? members.Item(name)->Value.str() : std::string(), setup.Options.CaseSensitive);
      if (group.Count() == 0) continue;
      text += "<LI> <OBJECT type=\"text/sitemap\"> \r\n<param name=\"Name\" value=\"" + name +
              "\" > \r\n<param name=\"Local\" value=\"" + pageName(name) + "\"> \r\n</OBJECT> \r\n<ul>\r\n";
      group.SortByKey(1);
      for (const auto& member : group) {
        text += "<LI> <OBJECT type=\"text/sitemap\"> \r\n<param name=\"Name\" value=\"" + HelpFileKey(member->Key) +
                "\"> \r\n<param name=\"Local\" value=\"" + member->Value + "\"> \r\n</OBJECT>";
      }
      text += "</UL>";
    }
    WriteAppliesToSection(setup, lists, list, members, false, pageName);
    return text;
  });
}

}  // namespace

Attributes KindList(const Attributes& kindMembers, const std::string& schemaDiagrams) {
  static const std::pair<ObjectKind, const char*> kDescriptions[] = {
      {ObjectKind::Table, "The tables: their columns, keys and indexes, and the code that reads or changes them."},
      {ObjectKind::View, "The views: their columns and the tables they read."},
      {ObjectKind::Function, "The functions: scalar, table-valued and CLR, with their parameters and results."},
      {ObjectKind::Trigger, "The triggers: the table or database they fire on, their events and what they do."},
      {ObjectKind::TableType, "The table types behind table-valued (READONLY) parameters."}};
  Attributes kinds;
  MakeGroupList(kinds);
  for (const auto& [kind, description] : kDescriptions) {
    if (!kindMembers.Exists(ObjectKindPlural(kind))) continue;
    kinds.Add(ObjectKindPlural(kind), description + (kind == ObjectKind::Table ? schemaDiagrams : ""));
  }
  return kinds;
}

void WriteHHC(const PageSetup& setup, const Attributes& appliesToMembers, OutputLists& lists) {
  WithPrefix("HTMLGenerator::WriteHHC::", [&] {
    std::string text = ReplaceNoCase(setup.Templates.TemplateHHC, "##TemplateProject", setup.Options.ProjectName);
    std::string entries =
        WriteHHCSection(setup, lists, setup.Configuration.CategoryDescriptions, lists.CategoryMembers, GroupPageName);
    entries +=
        WriteHHCSection(setup, lists, setup.Configuration.AppliesToDescriptions, appliesToMembers, GroupPageName);
    entries += WriteHHCSection(setup, lists, KindList(lists.KindMembers, lists.SchemaDiagrams), lists.KindMembers,
                               KindPageName);
    text = ReplaceNoCase(text, "##TemplateAppliesTo", entries);
    WriteSitemapFile(setup.Options, lists, ".hhc", text);
  });
}

void WriteHHK(const PageSetup& setup, const ProcDetails& procs, OutputLists& lists) {
  WithPrefix("HTMLGenerator::WriteHHK::", [&] {
    const auto entry = [](const std::string& name, const std::string& file) {
      return "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + HelpFileKey(name) +
             "\"><param name=\"Local\" value=\"" + file + "\"></OBJECT>\r\n";
    };
    std::string entries;
    for (const auto& proc : procs) entries += entry(proc->Name, proc->HTMLFileName());
    for (const auto& kind : lists.KindMembers) {
      for (const auto& object : LoadMembers(kind->Value, setup.Options.CaseSensitive))
        entries += entry(object->Key, object->Value);
    }
    for (const auto& example : lists.ExampleList)
      entries += entry(example->Key + " - Example", example->Value + ".html_EX.html");
    WriteSitemapFile(setup.Options, lists, ".hhk", ReplaceNoCase(setup.Templates.TemplateHHK, "##TemplateIndex", entries));
  });
}

}  // namespace tessary::output
