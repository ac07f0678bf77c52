/*
 * Builds a Markdown documentation site from the analysed procedures and, when present, the other
 * objects. SiteWriter collects summary groups when it is constructed: the fixed nature categories,
 * an Examples group, and the author's applies-to groups. Files then renders README.md plus one
 * page per procedure and one per object. All shown text passes through Shown to restore hidden
 * marks before Markdown escaping, and a helper returns an empty body when a section should be left
 * out. WriteMarkdownSite then writes the file list into a folder through the output-file
 * bookkeeping, returning an error text or an empty string.
 */
#include "output/MarkdownSite.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "foundation/ErrorHandler.h"
#include "foundation/FileIO.h"
#include "foundation/VbText.h"
#include "output/MarkdownText.h"
#include "output/ObjectPages.h"
#include "output/OutputFiles.h"
#include "sqltext/HiddenMarks.h"

namespace tessary::inline output {

namespace {

// Text as the reader sees it: hidden quote and comment marks turned back.
std::string Shown(const std::string& text) { return RestoreHiddenMarks(text); }
// Restores hidden marks first and escapes afterwards, so the restored characters are escaped for a
// table cell too.
std::string Cell(const std::string& text) { return MarkdownCell(Shown(text)); }
// An empty cell becomes a single space, so the row keeps every cell. ParametersTable tests for
// this " " to tell a missing description.
std::string HtmlCell(const std::string& html) {
  const std::string cell = MarkdownHtmlInline(Shown(html));
  return cell.empty() ? " " : cell;
}
// The same name is used both for the page file and for the links to it, so README links resolve to
// the written files.
std::string PageOf(const ProcDetail& p) { return p.IndexKeyString() + ".md"; }
std::string YesNo(bool value) { return value ? "Yes" : "No"; }

// For example, {"a", "b"} gives "| a | b |" and a newline.
std::string Row(const std::vector<std::string>& cells) {
  std::string row = "|";
  for (const auto& cell : cells) row += " " + cell + " |";
  return row + "\n";
}

// The separator row has one "---|" per heading. Each row is expected to have as many cells as the
// heading.
std::string Table(const std::vector<std::string>& head, const std::vector<std::vector<std::string>>& rows) {
  std::string table = Row(head) + "|";
  for (size_t i = 0; i < head.size(); ++i) table += "---|";
  table += "\n";
  for (const auto& row : rows) table += Row(row);
  return table;
}

std::string Section(const std::string& title, const std::string& body) {
  // An empty body drops the heading as well, which is why the table helpers return an empty string
  // when there is nothing to show.
  return body.empty() ? std::string() : "\n## " + title + "\n\n" + body;
}

// "EXEC dbo.GetOrder @id [, @status]": optional parameters (those with a default) in brackets.
std::string Syntax(const ProcDetail& p) {
  // A required parameter is joined with a comma, and an optional one is bracketed with its comma
  // inside. For example, @id required and @status optional with output give "EXEC dbo.X @id [,
  // @status OUTPUT]". An optional first parameter gives " [@a]".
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
  // A procedure without parameters gets no Parameters section at all.
  if (p.ParameterDetails->Count() == 0) return {};
  std::vector<std::vector<std::string>> rows;
  for (const auto& param : *p.ParameterDetails) {
    std::string description = HtmlCell(param->Description());
    if (!param->DefaultValue().empty())
      description = "(Default: " + Cell(param->DefaultValue()) + ")" + (description == " " ? "" : " " + description);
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
    // Numbered headings appear only when there is more than one result set. A single one goes
    // straight to its description and tables.
    if (p.ResultSets->Count() > 1) text += "### Result set " + MarkdownEscape(rs->Key.str()) + "\n\n";
    if (!vb::Trim(rs->Description).empty()) text += MarkdownHtmlInline(Shown(rs->Description)) + "\n\n";
    std::vector<std::vector<std::string>> rows;
    for (const auto& column : *rs->Columns) rows.push_back({Cell(column->Key), HtmlCell(column->Value)});
    // Each table is followed by a blank line so the next table or heading is not joined to it.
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
    // An entry with a page becomes a link to its index key's .md file. Any other entry is plain
    // escaped text.
    const std::string name = link->HasPage()
                                 ? MarkdownLink(Shown(link->Name), link->IndexKey + ".md")
                                 : Cell(link->Name);
    rows.push_back({name, HtmlCell(link->Description)});
  }
  return Table({"Name", "Description"}, rows);
}

// The links, then the names that have no page, as written.
std::string NamesTable(const LinkDetails& links, const std::vector<std::string>& names) {
  // Copies the resolved links into a new list, then appends each written name that is not among
  // them. The appended names have an empty description and are marked not linkable, so LinksTable
  // shows them as plain text after the links.
  LinkDetails all;
  for (const auto& link : links) *all.Add(link->Name, link->Description, link->IndexKey) = *link;
  for (const auto& name : names)
    if (!links.Exists(name, true)) all.Add(name, "", "")->IndexKey.SetLinkable(false);
  return LinksTable(all);
}

std::string PageOf(const ObjectDetail& o) { return o.IndexKeyString() + ".md"; }

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
  // The names are joined first and escaped once as a whole cell.
  return Cell(out);
}

// "dbo.Price(@id int, @when date) RETURNS money"
std::string FunctionSyntax(const ObjectDetail& f) {
  std::string parameters;
  for (const auto& p : *f.Parameters)
    parameters += (parameters.empty() ? "" : ", ") + ("@" + p->Name + " " + p->DataType);
  std::string call = Shown(f.Name) + "(" + Shown(parameters) + ")";
  if (!f.ReturnType.empty()) call += " RETURNS " + Shown(f.ReturnType);
  if (!f.ExternalName.empty()) call += " EXTERNAL NAME " + Shown(f.ExternalName);
  return MarkdownCodeBlock(call, "sql");
}

std::string FunctionParameters(const ObjectDetail& f) {
  if (f.Parameters->Count() == 0) return {};
  std::vector<std::vector<std::string>> rows;
  for (const auto& p : *f.Parameters)
    rows.push_back({"@" + Cell(p->Name), Cell(p->DataType), Cell(p->DefaultValue()), HtmlCell(p->Description())});
  return Table({"Parameter", "Data type", "Default", "Description"}, rows);
}

std::string ColumnsTable(const ObjectDetail& o) {
  if (o.Columns.empty()) return {};
  // Objects that declare their columns get the six-column layout with type, nullability, default
  // and key marks. Any others get only the name and description.
  const bool stored = o.DeclaresColumns();
  std::vector<std::vector<std::string>> rows;
  for (const ColumnDetail& c : o.Columns) {
    if (!stored) {
      rows.push_back({Cell(c.Name), HtmlCell(c.Description)});
      continue;
    }
    // A computed column shows its expression in place of a type, as in "AS qty * price". An
    // identity column adds " IDENTITY", as in "int IDENTITY".
    std::string type = c.Computed.empty() ? c.DataType : "AS " + c.Computed;
    if (c.Identity) type += " IDENTITY";
    const std::string keys = KeyMarks(o, c.Name);
    rows.push_back({Cell(c.Name), Cell(type), Cell(NullableLabel(c)), Cell(c.Default), keys.empty() ? " " : keys,
                    HtmlCell(c.Description)});
  }
  if (!stored) return Table({"Column", "Description"}, rows);
  return Table({"Column", "Data type", "Null", "Default", "Key", "Description"}, rows);
}

std::string KeysTable(const ObjectDetail& o) {
  if (o.Keys.empty()) return {};
  std::vector<std::vector<std::string>> rows;
  for (const KeyDetail& key : o.Keys) {
    std::string detail;
    if (key.Kind == KeyDetail::Type::ForeignKey) {
      const LinkDetailPtr link = o.ReferencesTo->Item(key.ReferencedTable, true);
      // A foreign key links to the referenced table only when it resolved to a named entry with an
      // index key. Otherwise the table name is shown as written.
      detail = link->Name.empty() || link->IndexKey.empty() ? Cell(key.ReferencedTable)
                                                            : MarkdownLink(Shown(link->Name), link->IndexKey + ".md");
      detail += " (" + Joined(key.ReferencedColumns) + ")";
      if (!key.Actions.empty()) detail += " " + Cell(key.Actions);
    } else if (key.Kind == KeyDetail::Type::Check) {
      detail = Cell(key.Expression);
    }
    // Constraints other than foreign keys and checks get a blank detail cell.
    rows.push_back({KeyTypeLabel(key.Kind), Cell(key.Name), Joined(key.Columns), detail.empty() ? " " : detail});
  }
  return Table({"Constraint", "Name", "Columns", "References or condition"}, rows);
}

std::string IndexesTable(const ObjectDetail& o) {
  if (o.Indexes.empty()) return {};
  std::vector<std::vector<std::string>> rows;
  for (const IndexDetail& index : o.Indexes) {
    std::string kind = index.Unique ? "Unique" : "";
    // For example, Unique with structure "CLUSTERED" gives "Unique clustered", and a non-unique
    // index gives just "clustered".
    if (!index.Structure.empty()) kind += (kind.empty() ? "" : " ") + vb::LCase(index.Structure);
    rows.push_back({Cell(index.Name), Cell(kind), Joined(index.Columns), Joined(index.Included), Cell(index.Filter)});
  }
  return Table({"Index", "Kind", "Columns", "Included", "Filter"}, rows);
}

std::string TriggerTable(const ObjectDetail& t) {
  std::string target = Cell(t.TriggerTarget);
  if (const auto& links = *t.TriggerLinks; links.Count() > 0)
    target = MarkdownLink(Shown((*links.begin())->Name), (*links.begin())->IndexKey + ".md");
  // The blank headings make a two-column key/value table. DDL triggers label the first row "Scope"
  // rather than "Table".
  return Table({" ", " "},
               {{t.DdlTrigger ? "Scope" : "Table", target}, {"Timing", Cell(t.Timing)}, {"Events", Joined(t.Events)}});
}

// The sections appear in a fixed order, and empty ones vanish through Section. Triggers skip the
// "Triggers" section, and table types call their readers "Used by".
std::string ObjectPage(const ObjectDetail& o) {
  std::string md = "# " + MarkdownEscape(Shown(o.Name)) + "\n\n[Contents](README.md)\n";
  if (!vb::Trim(o.Description).empty()) md += "\n" + MarkdownHtmlInline(Shown(o.Description)) + "\n";
  md += "\n**Object type:** " + ObjectKindLabel(o.Kind) + (o.Subtype.empty() ? "" : " (" + o.Subtype + ")");
  if (!o.SourceFilename.empty())
    md += "  \n**Source:** " +
          Cell(o.SourceLine > 0 ? o.SourceFilename + ":" + std::to_string(o.SourceLine) : o.SourceFilename);
  md += "\n";
  if (o.Kind == ObjectKind::Function) {
    md += Section("Syntax", FunctionSyntax(o));
    md += Section("Parameters", FunctionParameters(o));
  }
  if (o.Kind == ObjectKind::Trigger) md += Section("Fires", TriggerTable(o));
  md += Section(o.Kind == ObjectKind::Function ? "Returned columns" : "Columns", ColumnsTable(o));
  md += Section("Keys and constraints", KeysTable(o));
  md += Section("Indexes", IndexesTable(o));
  md += Section("References (foreign keys)", LinksTable(*o.ReferencesTo));
  md += Section("Referenced by (foreign keys)", LinksTable(*o.ReferencedBy));
  if (o.Kind != ObjectKind::Trigger) md += Section("Triggers", LinksTable(*o.TriggerLinks));
  // Table types are described as "Used by" instead of "Read by".
  md += Section(o.Kind == ObjectKind::TableType ? "Used by" : "Read by", LinksTable(*o.ReadByLinks));
  md += Section("Changed by", LinksTable(*o.ChangedByLinks));
  md += Section("Data sources", NamesTable(*o.ReadLinks, o.Reads));
  md += Section("Data changed", NamesTable(*o.ChangeLinks, o.Changes));
  md += Section("Called procedures", NamesTable(*o.CallLinks, o.Calls));
  if (!vb::Trim(o.Example).empty()) md += Section("Example", MarkdownCodeBlock(vb::Trim(Shown(o.Example)), "sql"));
  return md;
}

std::string NatureTable(const ProcDetail& p) {
  // A single row of Yes/No flags.
  return Table({"Executes procedures", "Modifies data", "Transactional", "Cursors"},
               {{YesNo(p.Executes), YesNo(p.ChangesData), YesNo(p.Transactional), YesNo(p.UsesCursors)}});
}

std::string SeeAlsoList(const ProcDetail& p) {
  std::string list;
  for (const auto& entry : *p.Extras().SeeAlsoList)
    list += "- " + MarkdownLink(vb::Trim(Shown(entry->Key)), entry->Value + ".md") + "\n";
  return list;
}

// The names in a group's member records (CR LF, name, tab, page file; repeated).
std::vector<std::string> MemberNames(const std::string& records) {
  // A record without a tab is taken whole. Empty records, such as the one before a leading CR LF,
  // are dropped. For example, "\r\nGetOrder\tGetOrder.md" splits into "" and
  // "GetOrder\tGetOrder.md", giving {"GetOrder"}.
  std::vector<std::string> names;
  for (const std::string& record : vb::Split(records, "\r\n")) {
    const std::string name = record.substr(0, record.find('\t'));
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

// A group named "Reports__Monthly" is shown as "Monthly", as on the summary pages.
std::string DisplayName(const std::string& group) {
  // Cuts at the last "__", so "A__B__C" shows as "C".
  const auto cut = group.rfind("__");
  return cut == std::string::npos ? group : group.substr(cut + 2);
}

// Keeps a reference to the input, so the input must outlive the writer. The groups are built once
// in the constructor and only read afterwards.
class SiteWriter {
 public:
  explicit SiteWriter(const MarkdownSiteInput& input) : in_(input) { CollectGroups(); }

  std::vector<MarkdownFile> Files() const {
    // README.md comes first, then the procedures in catalogue order, then the objects when there
    // are any.
    std::vector<MarkdownFile> files{{"README.md", Readme()}};
    for (const auto& p : *in_.Procs) files.push_back({PageOf(*p), Page(*p)});
    if (in_.Objects)
      for (const auto& o : *in_.Objects) files.push_back({PageOf(*o), ObjectPage(*o)});
    return files;
  }

 private:
  // Categories in the order of the summary pages, then the author's applies-to groups.
  void CollectGroups() {
    // The fixed categories are seeded first so that Group() can find them. Their order here is the
    // order of the README summary.
    for (const char* category : {"Cursors", "Modifies data", "Returns data", "Transactional", "Examples",
                                 "Executes procedures", "Uncategorized"})
      groups_.push_back({category, {}, {}});
    for (const auto& p : *in_.Procs) {
      for (const std::string& category : NatureCategories(*p)) Group(category).members.push_back(p.get());
      if (!p->Extras().Example.empty()) Group("Examples").members.push_back(p.get());
    }
    // Applies-to groups are appended after the categories, even when they end up with no members;
    // Readme skips those.
    if (!in_.AppliesToDescriptions) return;
    for (const auto& group : *in_.AppliesToDescriptions) {
      groups_.push_back({group->Key, group->Value, {}});
      if (!in_.AppliesToMembers) continue;
      // Member names not found among the procedures are skipped. Without a member list, a group
      // has only its description.
      for (const std::string& name : MemberNames(in_.AppliesToMembers->Item(group->Key)->Value))
        if (in_.Procs->Exists(name, true)) groups_.back().members.push_back(in_.Procs->Item(name, true).get());
    }
  }

  struct GroupList {
    std::string name, description;
    std::vector<const ProcDetail*> members;
  };
  GroupList& Group(const std::string& name) {
    // The end iterator is not checked, so the name must already be in groups_. NatureCategories
    // and "Examples" only produce seeded names.
    return *std::find_if(groups_.begin(), groups_.end(), [&](const GroupList& g) { return g.name == name; });
  }

  std::vector<const ProcDetail*> SortedProcedures() const {
    std::vector<const ProcDetail*> procs;
    for (const auto& p : *in_.Procs) procs.push_back(p.get());
    // Case-insensitive by name. The sort is stable, so names that differ only in case keep their
    // catalogue order.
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
    // The summary's leading newline is dropped because Section already writes a blank line after
    // the heading.
    md += Section("Summary", summary.empty() ? "" : summary.substr(1));
    std::vector<std::vector<std::string>> rows;
    for (const ProcDetail* p : SortedProcedures()) {
      rows.push_back({MarkdownLink(Shown(p->Name), PageOf(*p)), HtmlCell(p->Description),
                      std::to_string(p->ParameterDetails->Count()), Location(*p)});
    }
    // The Procedures section always appears, with a sentence in place of the table when there are
    // no procedures.
    md += Section("Procedures", rows.empty() ? "No procedures were found.\n"
                                             : Table({"Procedure", "Description", "Parameters", "Source"}, rows));
    for (ObjectKind kind : kObjectKinds) md += ObjectsTable(kind);
    return md;
  }

  // A section per kind of object the run found, sorted by name like the procedures.
  std::string ObjectsTable(ObjectKind kind) const {
    // Procedures have their own table, and without objects there is nothing to list.
    if (!in_.Objects || kind == ObjectKind::Procedure) return {};
    std::vector<const ObjectDetail*> objects;
    for (const auto& o : *in_.Objects)
      if (o->Kind == kind) objects.push_back(o.get());
    std::stable_sort(objects.begin(), objects.end(), [](const ObjectDetail* a, const ObjectDetail* b) {
      return vb::LCase(a->Name) < vb::LCase(b->Name);
    });
    std::vector<std::vector<std::string>> rows;
    for (const ObjectDetail* o : objects) {
      const std::string where =
          o->SourceLine > 0 ? o->SourceFilename + ":" + std::to_string(o->SourceLine) : o->SourceFilename;
      rows.push_back(
          {MarkdownLink(Shown(o->Name), PageOf(*o)), HtmlCell(o->Description), where.empty() ? " " : Cell(where)});
    }
    // A kind with no objects gets no section.
    if (rows.empty()) return {};
    return Section(ObjectKindPlural(kind), Table({ObjectKindLabel(kind), "Description", "Source"}, rows));
  }

  static std::string Location(const ProcDetail& p) {
    // A blank cell when the source is unknown, so the Source column is never empty. A line of 0
    // leaves the line number off.
    if (p.SourceFilename().empty()) return " ";
    return Cell(p.SourceLine > 0 ? p.SourceFilename() + ":" + std::to_string(p.SourceLine) : p.SourceFilename());
  }

  std::string Page(const ProcDetail& p) const {
    std::string md = "# " + MarkdownEscape(Shown(p.Name)) + "\n\n[All procedures](README.md)\n";
    if (!vb::Trim(p.Description).empty()) md += "\n" + MarkdownHtmlInline(Shown(p.Description)) + "\n";
    md += "\n**Object type:** Stored procedure";
    if (!p.SourceFilename().empty()) md += "  \n**Source:** " + Location(p);
    md += "\n";
    // Pages built from overrides carry a note that the SQL may differ.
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
    md += Section("Calling triggers", LinksTable(*p.CallingTriggers));
    md += Section("Objects used", LinksTable(*p.ObjectsUsed));
    // The Nature table is always written, even when every flag is No.
    md += Section("Nature", NatureTable(p));
    if (!vb::Trim(p.Extras().Example).empty())
      md += Section("Example", MarkdownCodeBlock(vb::Trim(Shown(p.Extras().Example)), "sql"));
    md += Section("See also", SeeAlsoList(p));
    md += Section("Applies to", AppliesTo(p));
    return md;
  }

  std::string AppliesTo(const ProcDetail& p) const {
    std::string list;
    for (const GroupList& g : groups_) {
      // Matches by address. The members are pointers into in_.Procs, and Page receives the same
      // objects, so this finds the procedure's groups, nature categories included.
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
  // For example, a procedure with a result set that changes data gives {"Returns data", "Modifies
  // data"}. These strings must match the groups seeded in CollectGroups, or Group() finds none.
  if (p.OutputParameter || p.ResultSets->Count() > 0) categories.push_back("Returns data");
  if (p.Executes) categories.push_back("Executes procedures");
  if (p.ChangesData) categories.push_back("Modifies data");
  if (p.Transactional) categories.push_back("Transactional");
  if (p.UsesCursors) categories.push_back("Cursors");
  // A procedure with no flags falls into "Uncategorized", so every procedure appears in at least
  // one summary group.
  if (categories.empty()) categories.push_back("Uncategorized");
  return categories;
}

// The writer lives only for this call, while it builds the file list.
std::vector<MarkdownFile> MarkdownSite(const MarkdownSiteInput& input) { return SiteWriter(input).Files(); }

std::string WriteMarkdownSite(const std::vector<MarkdownFile>& files, const std::string& folder) {
  OutputLists lists;
  try {
    std::vector<std::string> names;
    for (const auto& file : files) names.push_back(file.Name);
    // Stale temporary files are removed and the names checked before anything is written, and the
    // output record is saved only after every file is written.
    RemoveStaleTemporaryFiles(folder);
    CheckOutputFiles(lists, folder, names);
    for (const auto& file : files) WriteOutputFile(lists, folder, file.Name, file.Content);
    SaveOutputRecord(lists);
  } catch (const TessaryError& e) {
    // Only TessaryError is turned into a returned message, without its call chain. Any other
    // exception propagates to the caller.
    return WithoutCallChain(e.Description);
  }
  // An empty string means every file was written and recorded.
  return {};
}

}  // namespace tessary::output
