#include "output/MarkdownSite.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "foundation/ErrorHandler.h"
#include "foundation/FileIO.h"
#include "foundation/VbText.h"
#include "output/MarkdownText.h"
#include "output/OutputFiles.h"
#include "sqltext/HiddenMarks.h"

namespace tessary {

namespace {

// Text as the reader sees it: hidden quote and comment marks turned back.
std::string Shown(const std::string& text) { return RestoreHiddenMarks(text); }
std::string Cell(const std::string& text) { return MarkdownCell(Shown(text)); }
std::string HtmlCell(const std::string& html) {
  const std::string cell = MarkdownHtmlInline(Shown(html));
  return cell.empty() ? " " : cell;
}
std::string PageOf(const ProcDetail& p) { return p.IndexKeyString() + ".md"; }
std::string YesNo(bool value) { return value ? "Yes" : "No"; }

std::string Row(const std::vector<std::string>& cells) {
  std::string row = "|";
  for (const auto& cell : cells) row += " " + cell + " |";
  return row + "\n";
}

std::string Table(const std::vector<std::string>& head, const std::vector<std::vector<std::string>>& rows) {
  std::string table = Row(head) + "|";
  for (size_t i = 0; i < head.size(); ++i) table += "---|";
  table += "\n";
  for (const auto& row : rows) table += Row(row);
  return table;
}

std::string Section(const std::string& title, const std::string& body) {
  return body.empty() ? std::string() : "\n## " + title + "\n\n" + body;
}

// "EXEC dbo.GetOrder @id [, @status]": optional parameters (those with a default) in brackets.
std::string Syntax(const ProcDetail& p) {
  std::string call = "EXEC " + Shown(p.Name);
  bool first = true;
  for (const auto& param : *p.ParameterDetails) {
    const std::string name = "@" + Shown(param->Name) + (param->Output ? " OUTPUT" : "");
    call += param->Required ? (first ? " " : ", ") + name : (first ? " [" : " [, ") + name + "]";
    first = false;
  }
  return MarkdownCodeBlock(call, "sql");
}

std::string ParametersTable(const ProcDetail& p) {
  if (p.ParameterDetails->Count() == 0) return {};
  std::vector<std::vector<std::string>> rows;
  for (const auto& param : *p.ParameterDetails) {
    std::string description = HtmlCell(param->Description);
    if (!param->DefaultValue.empty())
      description = "(Default: " + Cell(param->DefaultValue) + ")" + (description == " " ? "" : " " + description);
    rows.push_back(
        {"@" + Cell(param->Name), Cell(param->DataType), YesNo(param->Required), YesNo(param->Output), description});
  }
  return Table({"Parameter", "Data type", "Required", "Output", "Description"}, rows);
}

std::string ReturnValuesTable(const ProcDetail& p) {
  if (p.ReturnValues->Count() == 0) return {};
  Attributes values = *p.ReturnValues;
  values.SortByKey(1);
  std::vector<std::vector<std::string>> rows;
  for (const auto& value : values) rows.push_back({Cell(value->Key), HtmlCell(value->Value)});
  return Table({"Value", "Description"}, rows);
}

std::string ResultSetsText(const ProcDetail& p) {
  std::string text;
  for (const auto& rs : *p.ResultSets) {
    if (p.ResultSets->Count() > 1) text += "### Result set " + MarkdownEscape(rs->Key) + "\n\n";
    if (!vb::Trim(rs->Description).empty()) text += MarkdownHtmlInline(Shown(rs->Description)) + "\n\n";
    std::vector<std::vector<std::string>> rows;
    for (const auto& column : *rs->Columns) rows.push_back({Cell(column->Key), HtmlCell(column->Value)});
    if (!rows.empty()) text += Table({"Column", "Description"}, rows) + "\n";
    std::vector<std::vector<std::string>> sources;
    for (const auto& source : *rs->DataSources) sources.push_back({Cell(source->Name)});
    if (!sources.empty()) text += Table({"Data source"}, sources) + "\n";
  }
  return text;
}

std::string ErrorsTable(const ProcDetail& p) {
  if (p.RaiseErrors->Count() == 0) return {};
  std::vector<std::vector<std::string>> rows;
  for (const auto& e : *p.RaiseErrors)
    rows.push_back({Cell(e->Message), Cell(e->Identifier), Cell(e->Severity), Cell(e->State)});
  return Table({"Message", "ID", "Severity", "State"}, rows);
}

std::string LinksTable(const LinkDetails& links) {
  if (links.Count() == 0) return {};
  std::vector<std::vector<std::string>> rows;
  for (const auto& link : links) {
    const std::string name = link->Linkable && !link->IndexKey.empty()
                                 ? MarkdownLink(Shown(link->Name), link->IndexKey + ".md")
                                 : Cell(link->Name);
    rows.push_back({name, HtmlCell(link->Description)});
  }
  return Table({"Name", "Description"}, rows);
}

std::string NatureTable(const ProcDetail& p) {
  return Table({"Executes procedures", "Modifies data", "Transactional", "Cursors"},
               {{YesNo(p.Executes), YesNo(p.ChangesData), YesNo(p.Transactional), YesNo(p.UsesCursors)}});
}

std::string SeeAlsoList(const ProcDetail& p) {
  std::string list;
  for (const auto& entry : *p.SeeAlsoList)
    list += "- " + MarkdownLink(vb::Trim(Shown(entry->Key)), entry->Value + ".md") + "\n";
  return list;
}

// The names in a group's member records (CR LF, name, tab, page file; repeated).
std::vector<std::string> MemberNames(const std::string& records) {
  std::vector<std::string> names;
  for (const std::string& record : vb::Split(records, "\r\n")) {
    const std::string name = record.substr(0, record.find('\t'));
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

// A group named "Reports__Monthly" is shown as "Monthly", as on the summary pages.
std::string DisplayName(const std::string& group) {
  const auto cut = group.rfind("__");
  return cut == std::string::npos ? group : group.substr(cut + 2);
}

class SiteWriter {
 public:
  explicit SiteWriter(const MarkdownSiteInput& input) : in_(input) { CollectGroups(); }

  std::vector<MarkdownFile> Files() const {
    std::vector<MarkdownFile> files{{"README.md", Readme()}};
    for (const auto& p : *in_.Procs) files.push_back({PageOf(*p), Page(*p)});
    return files;
  }

 private:
  // Categories in the order of the summary pages, then the author's applies-to groups.
  void CollectGroups() {
    for (const char* category : {"Cursors", "Modifies data", "Returns data", "Transactional", "Examples",
                                 "Executes procedures", "Uncategorized"})
      groups_.push_back({category, {}, {}});
    for (const auto& p : *in_.Procs) {
      for (const std::string& category : NatureCategories(*p)) Group(category).members.push_back(p.get());
      if (!p->Example.empty()) Group("Examples").members.push_back(p.get());
    }
    if (!in_.AppliesToDescriptions) return;
    for (const auto& group : *in_.AppliesToDescriptions) {
      groups_.push_back({group->Key, group->Value, {}});
      if (!in_.AppliesToMembers) continue;
      for (const std::string& name : MemberNames(in_.AppliesToMembers->Item(group->Key)->Value))
        if (in_.Procs->Exists(name, true)) groups_.back().members.push_back(in_.Procs->Item(name, true).get());
    }
  }

  struct GroupList {
    std::string name, description;
    std::vector<const ProcDetail*> members;
  };
  GroupList& Group(const std::string& name) {
    return *std::find_if(groups_.begin(), groups_.end(), [&](const GroupList& g) { return g.name == name; });
  }

  std::vector<const ProcDetail*> SortedProcedures() const {
    std::vector<const ProcDetail*> procs;
    for (const auto& p : *in_.Procs) procs.push_back(p.get());
    std::stable_sort(procs.begin(), procs.end(),
                     [](const ProcDetail* a, const ProcDetail* b) { return vb::LCase(a->Name) < vb::LCase(b->Name); });
    return procs;
  }

  std::string Readme() const {
    std::string md = "# " + MarkdownEscape(in_.Title) + "\n";
    if (!vb::Trim(in_.Overview).empty()) md += "\n" + MarkdownHtmlInline(Shown(in_.Overview)) + "\n";
    std::string summary;
    for (const GroupList& g : groups_) {
      if (g.members.empty()) continue;
      summary += "\n### " + MarkdownEscape(DisplayName(g.name)) + "\n\n";
      if (!vb::Trim(g.description).empty()) summary += MarkdownHtmlInline(Shown(g.description)) + "\n\n";
      for (const ProcDetail* p : g.members) summary += "- " + MarkdownLink(Shown(p->Name), PageOf(*p)) + "\n";
    }
    md += Section("Summary", summary.empty() ? "" : summary.substr(1));
    std::vector<std::vector<std::string>> rows;
    for (const ProcDetail* p : SortedProcedures()) {
      rows.push_back({MarkdownLink(Shown(p->Name), PageOf(*p)), HtmlCell(p->Description),
                      std::to_string(p->ParameterDetails->Count()), Location(*p)});
    }
    md += Section("Procedures", rows.empty() ? "No procedures were found.\n"
                                             : Table({"Procedure", "Description", "Parameters", "Source"}, rows));
    return md;
  }

  static std::string Location(const ProcDetail& p) {
    if (p.SourceFilename.empty()) return " ";
    return Cell(p.SourceLine > 0 ? p.SourceFilename + ":" + std::to_string(p.SourceLine) : p.SourceFilename);
  }

  std::string Page(const ProcDetail& p) const {
    std::string md = "# " + MarkdownEscape(Shown(p.Name)) + "\n\n[All procedures](README.md)\n";
    if (!vb::Trim(p.Description).empty()) md += "\n" + MarkdownHtmlInline(Shown(p.Description)) + "\n";
    md += "\n**Object type:** Stored procedure";
    if (!p.SourceFilename.empty()) md += "  \n**Source:** " + Location(p);
    md += "\n";
    if (p.Override)
      md +=
          "\n> Note: Documentation was produced using overrides. Actual SQL may or may not match this "
          "documentation.\n";
    md += Section("Syntax", Syntax(p));
    md += Section("Parameters", ParametersTable(p));
    md += Section("Return values", ReturnValuesTable(p));
    md += Section("Result sets", ResultSetsText(p));
    md += Section("Errors raised", ErrorsTable(p));
    md += Section("Called procedures", LinksTable(*p.CalledProcedures));
    md += Section("Calling procedures", LinksTable(*p.CallingProcedures));
    md += Section("Nature", NatureTable(p));
    if (!vb::Trim(p.Example).empty()) md += Section("Example", MarkdownCodeBlock(vb::Trim(Shown(p.Example)), "sql"));
    md += Section("See also", SeeAlsoList(p));
    md += Section("Applies to", AppliesTo(p));
    return md;
  }

  std::string AppliesTo(const ProcDetail& p) const {
    std::string list;
    for (const GroupList& g : groups_) {
      if (g.name == "Examples") continue;  // the page shows its example itself
      if (std::find(g.members.begin(), g.members.end(), &p) != g.members.end())
        list += "- " + MarkdownEscape(DisplayName(g.name)) + "\n";
    }
    return list;
  }

  const MarkdownSiteInput& in_;
  std::vector<GroupList> groups_;
};

}  // namespace

std::vector<std::string> NatureCategories(const ProcDetail& p) {
  std::vector<std::string> categories;
  if (p.OutputParameter || p.ResultSets->Count() > 0) categories.push_back("Returns data");
  if (p.Executes) categories.push_back("Executes procedures");
  if (p.ChangesData) categories.push_back("Modifies data");
  if (p.Transactional) categories.push_back("Transactional");
  if (p.UsesCursors) categories.push_back("Cursors");
  if (categories.empty()) categories.push_back("Uncategorized");
  return categories;
}

std::vector<MarkdownFile> MarkdownSite(const MarkdownSiteInput& input) { return SiteWriter(input).Files(); }

std::string WriteMarkdownSite(const std::vector<MarkdownFile>& files, const std::string& folder) {
  OutputLists lists;
  std::vector<std::string> failed;
  try {
    std::vector<std::string> names;
    for (const auto& file : files) names.push_back(file.Name);
    CheckOutputFiles(lists, folder, names);
    for (const auto& file : files)
      if (!WriteFileAtomically(ClaimOutputFile(lists, folder, file.Name), file.Content)) failed.push_back(file.Name);
  } catch (const TessaryError& e) {
    return e.Description;
  }
  if (failed.empty()) return {};
  return "cannot write " + failed.front() + " (and " + std::to_string(failed.size() - 1) + " more) in '" + folder +
         "'.";
}

}  // namespace tessary
