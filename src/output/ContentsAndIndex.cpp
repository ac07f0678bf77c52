/*
 * Builds the help's table of contents (.hhc) and index (.hhk) from the lists that the other output
 * stages filled, and writes both into the output folder through WriteOutputFile. WriteHHC fills
 * the contents template with three sections in a fixed order: the object kinds, the procedures'
 * categories as one branch, then the applies-to groups. WriteHHCSection builds each section and
 * also writes that list's summary pages. WriteHHK lists the catalogue's procedures first, then the
 * members of the other kinds, then the examples. Every displayed name passes through HelpFileKey,
 * so keys are escaped and no dotted part exceeds 128 code points.
 */
#include "output/ContentsAndIndex.h"

#include "foundation/ErrorHandler.h"
#include "foundation/Utf8.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "model/ProcDetails.h"
#include "model/ProjectConfiguration.h"
#include "model/SqlObjects.h"
#include "output/HtmlSanitizer.h"
#include "output/OutputFiles.h"
#include "output/PageAnchors.h"
#include "output/PageParts.h"
#include "output/SchemaNames.h"
#include "output/SiteData.h"
#include "output/SummaryPages.h"

namespace tessary::inline output {
namespace {

// The file is the trimmed help file name plus the extension; e.g. " Db " with ".hhc" is written as
// "Db.hhc".
void WriteSitemapFile(const RunOptions& options, OutputLists& lists, const std::string& extension,
                      const std::string& text) {
  WriteOutputFile(lists, options.OutputDirectory, vb::Trim(options.HelpFileName) + extension, text);
}

// A name as the help file's contents and index hold it: each dotted part of more than the 128
// characters SQL Server allows in an identifier is cut to 128 (the help compiler fails on keys of
// a few thousand characters), and the cut is logged. The page itself keeps the whole name.
std::string HelpFileKey(const std::string& name) {
  constexpr int32_t kLongestIdentifier = 128;
  // A name of at most 128 bytes cannot hold a part of more than 128 code points, since a code
  // point takes at least one byte, so it is only escaped.
  if (name.size() <= static_cast<size_t>(kLongestIdentifier)) return HtmlEscape(name);
  std::string key;
  bool cut = false;
  // Each dotted part is measured and cut in code points, so no multi-byte character is split; e.g.
  // "dbo." followed by 200 characters keeps "dbo." and the first 128 characters.
  for (const auto& part : vb::Split(name, ".")) {
    if (!key.empty()) key += ".";
    if (utf8::CodePointCount(part) > kLongestIdentifier) {
      key += utf8::CutCodePoints(part, kLongestIdentifier);
      cut = true;
    } else {
      key += part;
    }
  }
  // The log shows the shortened key before it is escaped.
  if (cut)
    WriteLog("The name [" + key + "...] is longer than the " + std::to_string(kLongestIdentifier) +
                 " characters SQL Server allows; it is shortened in the help file's contents and index.",
             LogAlways);
  return HtmlEscape(key);
}

// An entry that opens a branch ("<ul>" follows) and one that is a leaf.
std::string BranchEntry(const std::string& name, const std::string& local) {
  // The name is escaped as a key, but local is used as given; the caller must close the branch
  // with "</UL>".
  return "<LI> <OBJECT type=\"text/sitemap\"> \r\n<param name=\"Name\" value=\"" + HelpFileKey(name) +
         "\" > \r\n<param name=\"Local\" value=\"" + local + "\"> \r\n</OBJECT> \r\n<ul>\r\n";
}

std::string LeafEntries(const std::vector<const AttributeItem*>& members) {
  std::string text;
  for (const AttributeItem* member : members) {
    // Entries follow one another without a closing line break; only the key is escaped, and the
    // member's value is the page link as stored.
    text += "<LI> <OBJECT type=\"text/sitemap\"> \r\n<param name=\"Name\" value=\"" + HelpFileKey(member->Key) +
            "\"> \r\n<param name=\"Local\" value=\"" + member->Value.str() + "\"> \r\n</OBJECT>";
  }
  return text;
}

// The contents entries of one list (categories, groups or kinds), and its summary pages. The
// members of an entry stand under a branch per schema when they are in more than one.
std::string WriteHHCSection(const PageSetup& setup, OutputLists& lists, const Attributes& list,
                            const Attributes& members, SummaryPageName pageName) {
  return WithPrefix("HTMLGenerator::WriteHHCSection::", [&] {
    std::string text;
    for (const auto& entry : list) {
      const std::string& name = entry->Key;
      // An entry with no recorded members loads an empty group and is skipped below, so it gets no
      // node.
      Attributes group =
          LoadMembers(members.Exists(name) ? members.Item(name)->Value.str() : std::string(), setup.Options.CaseSensitive);
      if (group.Count() == 0) continue;
      text += BranchEntry(name, pageName(name));
      group.SortByKey(1);
      const std::vector<SchemaGroup> schemas = BySchema(group);
      for (const SchemaGroup& schema : schemas) {
        // With a single schema the members stand directly under the entry; with several, each
        // schema gets its own branch, linked to that schema's anchor on the entry's summary page.
        if (schemas.size() == 1) {
          text += LeafEntries(schema.Members);
          continue;
        }
        text += BranchEntry(schema.Schema, pageName(name) + "#schema-" + AnchorSlug(schema.Schema)) +
                LeafEntries(schema.Members) + "</UL>";
      }
      text += "</UL>";
    }
    // The summary pages are written for the whole list even when no entry had members and the
    // returned text is empty.
    WriteAppliesToSection(setup, lists, list, members, false, pageName);
    return text;
  });
}

// The categories of the procedures' nature as one branch, with a page that lists them.
std::string WriteCategoriesBranch(const PageSetup& setup, OutputLists& lists) {
  const std::string entries =
      WriteHHCSection(setup, lists, setup.Configuration.CategoryDescriptions, lists.CategoryMembers, GroupPageName);
  // Empty entries mean no category has members, so neither the categories' list page nor their
  // branch is written.
  if (entries.empty()) return {};
  std::string links = "<ul class=\"tsEntries\">";
  for (const auto& category : setup.Configuration.CategoryDescriptions) {
    if (!lists.CategoryMembers.Exists(category->Key)) continue;
    // Members are counted the same way as in WriteHHCSection, so categories without members are
    // left out of the list page as they are left out of the contents.
    const int32_t count =
        LoadMembers(lists.CategoryMembers.Item(category->Key)->Value, setup.Options.CaseSensitive).Count();
    if (count == 0) continue;
    links += "<li><a href=\"" + UrlPath(GroupPageName(category->Key)) + "\">" + HtmlEscape(category->Key) + "</a> (" +
             std::to_string(count) + ") <span class=\"tsEntryText\">" + HtmlToText(category->Value) + "</span></li>";
  }
  WriteListPage(setup, lists, KindPageName(kCategoriesTitle), kCategoriesTitle, kCategoriesDescription,
                links + "</ul>");
  return BranchEntry(kCategoriesTitle, KindPageName(kCategoriesTitle)) + entries + "</UL>";
}

}  // namespace

std::string KindHeading(ObjectKind kind) {
  // Procedures get a fixed heading; every other kind uses its plural label, and WriteHHK relies on
  // this heading to skip the procedures.
  return kind == ObjectKind::Procedure ? std::string("Procedures") : ObjectKindPlural(kind);
}

std::string SchemaDiagramLinks(const OutputLists& lists) {
  if (lists.SchemaPages.empty()) return {};
  std::string links;
  for (const auto& [schema, page] : lists.SchemaPages)
    links += std::string(links.empty() ? "" : ", ") + "<a href=\"" + page + "\">" + HtmlEscape(schema) + "</a>";
  return " Diagrams of their keys, by schema: " + links + ".";
}

Attributes KindList(const Attributes& kindMembers, const std::string& schemaDiagrams) {
  // The order of this table fixes the order of the kinds in the contents.
  static const std::pair<ObjectKind, const char*> kDescriptions[] = {
      {ObjectKind::Procedure, "The stored procedures: their parameters, result sets, errors and calls."},
      {ObjectKind::Function, "The functions: scalar, table-valued and CLR, with their parameters and results."},
      {ObjectKind::View, "The views: their columns and the tables they read."},
      {ObjectKind::Trigger, "The triggers: the table or database they fire on, their events and what they do."},
      {ObjectKind::Table, "The tables: their columns, keys and indexes, and the code that reads or changes them."},
      {ObjectKind::TableType, "The table types behind table-valued (READONLY) parameters."}};
  Attributes kinds;
  MakeGroupList(kinds);
  for (const auto& [kind, description] : kDescriptions) {
    // A kind with no entry under its heading in kindMembers gets no node, and the schema diagrams
    // are appended only to the tables' description.
    if (!kindMembers.Exists(KindHeading(kind))) continue;
    kinds.Add(KindHeading(kind), description + (kind == ObjectKind::Table ? schemaDiagrams : ""));
  }
  return kinds;
}

void WriteHHC(const PageSetup& setup, const Attributes& appliesToMembers, OutputLists& lists) {
  WithPrefix("HTMLGenerator::WriteHHC::", [&] {
    std::string text = ReplaceNoCase(setup.Templates.TemplateHHC, "##TemplateProject", setup.Options.ProjectName);
    // The kinds first, each by schema; then the procedures' nature as a branch; then the author's groups.
    std::string entries = WriteHHCSection(setup, lists, KindList(lists.KindMembers, SchemaDiagramLinks(lists)),
                                          lists.KindMembers, KindPageName);
    // The sections are simply joined in this order before they replace the placeholder.
    entries += WriteCategoriesBranch(setup, lists);
    entries +=
        WriteHHCSection(setup, lists, setup.Configuration.AppliesToDescriptions, appliesToMembers, GroupPageName);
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
    // Procedures come in the catalogue's order, each linked to its own page.
    for (const auto& proc : procs) entries += entry(proc->Name, proc->HTMLFileName());
    for (const auto& kind : lists.KindMembers) {
      if (kind->Key == KindHeading(ObjectKind::Procedure)) continue;  // listed above, in the catalogue's order
      for (const auto& object : LoadMembers(kind->Value, setup.Options.CaseSensitive))
        entries += entry(object->Key, object->Value);
    }
    // WriteExample stores the part of the page's file name before its first dot, so "p.html" is
    // kept as "p" and the link here becomes "p.html_EX.html", the page it wrote.
    for (const auto& example : lists.ExampleList)
      entries += entry(example->Key + " - Example", example->Value + ".html_EX.html");
    WriteSitemapFile(setup.Options, lists, ".hhk", ReplaceNoCase(setup.Templates.TemplateHHK, "##TemplateIndex", entries));
  });
}

}  // namespace tessary::output
