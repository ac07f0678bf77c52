/*
 * Renders the HTML page of each catalogued non-procedure object, and the schema diagram pages,
 * from data the link pass has already filled. ObjectPageBody stacks sections in a fixed order:
 * syntax, parameters, trigger firing, columns, keys, indexes, the link lists both ways and the
 * example. Each helper returns empty when it has nothing to show, so a section header appears only
 * over content. WriteObjectPage fills the object template's placeholders with that body and the
 * object's details, writes the file through WriteOutputFile, and records it in the kind lists and
 * the page summaries.
 */
#include "output/ObjectPages.h"

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "output/CallGraph.h"
#include "output/ContentsAndIndex.h"
#include "output/PageAnchors.h"
#include "output/ProcedurePages.h"
#include "output/SchemaDiagram.h"
#include "output/SchemaNames.h"
#include "output/ScriptPages.h"
#include "output/SummaryPages.h"
#include "sqltext/HiddenMarks.h"

namespace tessary::inline output {

namespace {

std::string Section(const std::string& title, const std::string& content) {
  // An empty body drops the header too; this is how each absent section leaves the page.
  if (content.empty()) return {};
  return "<p class='clsSectionHeader'>" + title + "</p><blockquote>" + content + "</blockquote>\n";
}

std::string Cell(const std::string& html, const char* cls = "clsTableBorder") {
  // An empty cell gets &nbsp;, so no cell is written empty.
  return "<TD class='" + std::string(cls) + "'>" + (html.empty() ? "&nbsp;" : html) + "</TD>";
}

// A table with a header row; rows are ready-made cells.
std::string Table(const std::vector<std::string>& headers, const std::vector<std::string>& rows) {
  // No rows gives an empty string, which Section then drops entirely.
  if (rows.empty()) return {};
  std::string html = "<TABLE border=\"0\" cellspacing='0' cellpadding=\"5\" width=\"90%\"><TR VALIGN=\"top\">";
  for (const auto& header : headers) html += "<TD class='clsTableHeader'>" + header + "</TD>";
  html += "</TR>";
  for (const auto& row : rows) html += "<TR VALIGN=\"top\">" + row + "</TR>";
  return html + "</TABLE>";
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& name : names) out += (out.empty() ? "" : ", ") + HtmlEscape(name);
  return out;
}

std::string ColumnsTable(const ObjectDetail& object) {
  // Objects whose columns are names only (DeclaresColumns false) get the two-column table. The
  // full table adds type, nullability, default and key marks.
  const bool detailed = object.DeclaresColumns();
  std::vector<std::string> rows;
  for (const auto& c : object.Columns) {
    std::string row = Cell(HtmlEscape(c.Name), "clsTableBorderKey");
    if (detailed) {
      // A computed column shows "AS" and its expression in place of a type. IDENTITY is appended
      // after either one.
      std::string type = HtmlEscape(c.Computed.empty() ? c.DataType : "AS " + c.Computed);
      if (c.Identity) type += " IDENTITY";
      row += Cell(type) + Cell(NullableLabel(c)) + Cell(HtmlEscape(c.Default)) + Cell(KeyMarks(object, c.Name));
    }
    // The description goes in as it is, without escaping.
    rows.push_back(row + Cell(c.Description));
  }
  if (detailed) return Table({"Column", "Type", "Null", "Default", "Key", "Description"}, rows);
  return Table({"Column", "Description"}, rows);
}

// The referenced table's name, as a link when it has a page.
std::string ReferencedTable(const ObjectDetail& object, const std::string& name) {
  const LinkDetailPtr link = object.ReferencesTo->Item(name, true);
  // A returned link with an empty Name stands for no page, and the name is then shown escaped as
  // text.
  return link->Name.empty() ? HtmlEscape(name) : link->HRef();
}

std::string KeysTable(const ObjectDetail& object) {
  std::vector<std::string> rows;
  for (const auto& key : object.Keys) {
    std::string detail;
    if (key.Kind == KeyDetail::Type::ForeignKey) {
      // A foreign-key row shows the referenced table (linked when it has a page), then its columns
      // in parentheses, then the key's action text if there is any.
      detail = ReferencedTable(object, key.ReferencedTable) + " (" + Joined(key.ReferencedColumns) + ")";
      if (!key.Actions.empty()) detail += " " + HtmlEscape(key.Actions);
    } else if (key.Kind == KeyDetail::Type::Check) {
      detail = HtmlEscape(key.Expression);
    }
    // The name keys the row (and its anchor); a key the server names is known by its kind.
    const std::string label = KeyTypeLabel(key.Kind);
    // An unnamed key shows its kind label in both the name cell and the constraint cell.
    rows.push_back(Cell(HtmlEscape(key.Name.empty() ? label : key.Name), "clsTableBorderKey") + Cell(label) +
                   Cell(Joined(key.Columns)) + Cell(detail));
  }
  return Table({"Name", "Constraint", "Columns", "References or condition"}, rows);
}

std::string IndexesTable(const ObjectDetail& object) {
  std::vector<std::string> rows;
  for (const auto& index : object.Indexes) {
    std::string kind = index.Unique ? "Unique" : "";
    // The structure is lowercased and follows "Unique" after a blank. With neither, the cell is
    // left empty and shows &nbsp;.
    if (!index.Structure.empty()) kind += (kind.empty() ? "" : " ") + vb::LCase(index.Structure);
    rows.push_back(Cell(HtmlEscape(index.Name), "clsTableBorderKey") + Cell(HtmlEscape(kind)) +
                   Cell(Joined(index.Columns)) + Cell(Joined(index.Included)) + Cell(HtmlEscape(index.Filter)));
  }
  return Table({"Index", "Kind", "Columns", "Included", "Filter"}, rows);
}

// The names read as links where they have pages, the others as written.
std::string NamesWithLinks(const LinkDetails& links, const std::vector<std::string>& names, const char* title) {
  LinkDetails all;
  all.AddLinkDetails(links);
  // The index key of each link is set again on the entry of the same name in the merged list.
  for (const auto& link : links) all.Item(link->Name)->IndexKey = link->IndexKey.str();
  for (const auto& name : names) {
    // A name with no resolved link is added with an empty label and key, so unresolved names still
    // appear in the section.
    if (!links.Exists(name, true)) all.Add(name, "", "");
  }
  return all.HTMLString(title, "Name");
}

std::string Definition(const ObjectDetail& object) {
  const std::string name = HtmlEscape(object.Name);
  std::string syntax;
  switch (object.Kind) {
    case ObjectKind::Function: {
      std::string parameters;
      // Each parameter is written as "@name type", and the parameters are separated by commas.
      for (const auto& p : *object.Parameters)
        parameters += (parameters.empty() ? "" : ", ") + HtmlEscape("@" + p->Name + " " + p->DataType);
      syntax = name + " ( " + parameters + " ) <span class=\"clsSyntaxKeyword\">RETURNS</span> " +
               HtmlEscape(object.ReturnType);
      syntax += ExternalNameSyntax(object.ExternalName);
      break;
    }
    case ObjectKind::View:
      syntax =
          "<span class=\"clsSyntaxKeyword\">SELECT</span> ... <span class=\"clsSyntaxKeyword\">FROM</span> " + name;
      break;
    case ObjectKind::Trigger:
      syntax = "<span class=\"clsSyntaxKeyword\">ON</span> " + HtmlEscape(object.TriggerTarget) + " " +
               "<span class=\"clsSyntaxKeyword\">" + HtmlEscape(object.Timing.empty() ? "FOR" : object.Timing) +
               "</span> " + Joined(object.Events);
      break;
    default:
      // Tables and table types get no syntax section.
      return {};
  }
  return "<p class='clsSectionHeader'>Syntax</p><blockquote><div class=\"clsSyntax\">" + syntax +
         "</div></blockquote>\n";
}

std::string TriggerSection(const ObjectDetail& trigger) {
  std::string table = HtmlEscape(trigger.TriggerTarget);
  // When the link pass found the target, the first trigger link takes the place of the escaped
  // name.
  if (const auto& links = *trigger.TriggerLinks; links.Count() > 0) table = (*links.begin())->HRef();
  const std::vector<std::string> rows = {
      Cell(trigger.DdlTrigger ? "Scope" : "Table", "clsTableBorderKey") + Cell(table),
      Cell("Timing", "clsTableBorderKey") + Cell(HtmlEscape(trigger.Timing)),
      Cell("Events", "clsTableBorderKey") + Cell(Joined(trigger.Events))};
  // The header cells are empty; each row pairs a label with its value.
  return Section("Fires", Table({"", ""}, rows));
}

}  // namespace

std::string KeyMarks(const ObjectDetail& object, const std::string& column) {
  std::string marks;
  for (const auto& key : object.Keys) {
    if (key.Kind != KeyDetail::Type::PrimaryKey && key.Kind != KeyDetail::Type::ForeignKey) continue;
    for (const auto& name : key.Columns) {
      const std::string mark = key.Kind == KeyDetail::Type::PrimaryKey ? "PK" : "FK";
      // Each mark is added once, even for a column in several keys. The marks follow the order of
      // the keys, so an FK key listed first gives "FK PK".
      if (vb::EqualsNoCase(name, column) && marks.find(mark) == std::string::npos)
        marks += (marks.empty() ? "" : " ") + mark;
    }
  }
  return marks;
}

std::string NullableLabel(const ColumnDetail& column) {
  // A computed column gets an empty label, which the table shows as an &nbsp; cell.
  if (!column.Computed.empty()) return {};
  return column.Nullable ? "Yes" : "No";
}

std::string ObjectPageBody(const ObjectDetail& object) {
  std::string body = Definition(object);
  if (object.Kind == ObjectKind::Function) {
    std::string syntax;
    // Only the returned HTML is used; what lands in syntax is discarded.
    body += object.Parameters->HTMLLayoutWithRequiredAndOutput(syntax, "Parameter", "", "Variable");
    // A function with no returned columns gets a Returns section. One with columns lists them
    // under "Returned columns" instead.
    if (object.Columns.empty()) body += Section("Returns", HtmlEscape(object.ReturnType));
  }
  if (object.Kind == ObjectKind::Trigger) body += TriggerSection(object);
  const char* columnsTitle = object.Kind == ObjectKind::Function ? "Returned columns" : "Columns";
  body += Section(columnsTitle, ColumnsTable(object));
  body += Section("Keys and constraints", KeysTable(object));
  body += Section("Indexes", IndexesTable(object));
  body += object.ReferencesTo->HTMLString("References (foreign keys)", "Table");
  body += object.ReferencedBy->HTMLString("Referenced by (foreign keys)", "Table");
  // A trigger's own trigger links point at its table, which Fires already shows, so they are not
  // repeated.
  if (object.Kind != ObjectKind::Trigger) body += object.TriggerLinks->HTMLString("Triggers", "Name");
  // For a table type, ReadByLinks holds the procedures and functions whose parameters use it,
  // hence the different title.
  if (object.Kind == ObjectKind::TableType) {
    body += object.ReadByLinks->HTMLString("Used by", "Name");
  } else {
    body += object.ReadByLinks->HTMLString("Read by", "Name");
  }
  body += object.ChangedByLinks->HTMLString("Changed by", "Name");
  // These three sections show every name the object uses, linked where the link pass resolved it.
  body += NamesWithLinks(*object.ReadLinks, object.Reads, "Data sources");
  body += NamesWithLinks(*object.ChangeLinks, object.Changes, "Data changed");
  body += NamesWithLinks(*object.CallLinks, object.Calls, "Called procedures");
  if (!object.Example.empty()) body += Section("Example", object.Example);
  return body;
}

std::string ProcedureObjectSections(const ProcDetail& proc) {
  return proc.CallingTriggers->HTMLString("Calling triggers", "Name") +
         proc.ObjectsUsed->HTMLString("Objects used", "Name");
}

void WriteSchemaDiagrams(const PageSetup& setup, OutputLists& lists, const ObjectDetails& objects) {
  for (const std::string& schema : TableSchemas(objects)) {
    const std::string svg = SchemaDiagramSvg(objects, schema);
    // A schema whose drawing comes back empty gets no file, no page and no entry in SchemaPages.
    if (svg.empty()) continue;
    const std::string file = SchemaDiagramFileName(schema);
    WriteOutputFile(lists, setup.Options.OutputDirectory, file, svg);
    Attributes tables = LoadMembers("", setup.Options.CaseSensitive);
    for (const auto& table : objects) {
      // Schema names are compared without case, so tables of "Sales" and "sales" share one page.
      if (table->Kind == ObjectKind::Table && vb::EqualsNoCase(SchemaOf(table->Name), schema))
        tables.Add(table->Name, table->HTMLFileName());
    }
    tables.SortByKey(1);
    const std::string list = MemberListHtml(lists, tables, false);
    const std::string page = SchemaPageName(schema);
    WriteListPage(
        setup, lists, page, "Schema " + schema,
        "The tables of schema " + HtmlEscape(schema) + " and the foreign keys between them.",
        DrawingHtml(file, SvgSizeOf(svg), "Diagram of the tables of schema " + schema + " and their keys", "") +
            SectionHeading("tables", "Tables") + list);
    lists.SchemaPages.emplace_back(schema, page);
  }
}

void WriteObjectPage(const PageSetup& setup, OutputLists& lists, const ObjectDetail& object) {
  const RunOptions& options = setup.Options;
  const std::string file = object.HTMLFileName();
  WithPrefix(
      "HTMLGenerator::WriteObjectPage::", [&] { return " :: Object [" + object.Name + "]."; },
      [&] {
        std::string kind = ObjectKindLabel(object.Kind);
        if (!object.Subtype.empty()) kind += " (" + vb::LCase(object.Subtype) + ")";
        // Placeholders are matched without regard to case.
        std::string page = ReplaceNoCase(setup.Templates.TemplateObject, "##Body", ObjectPageBody(object));
        page = ReplaceNoCase(page, "##Description", LineBreaksToBr(object.Description));
        page = ReplaceNoCase(page, "##Title", HtmlEscape(object.Name));
        page = ReplaceNoCase(page, "##Kind", GetObjectTypeLabel(kind));
        page =
            ReplaceNoCase(page, "##Filename",
                          options.ShowSourceFileName ? GetSourceLocationLabel(HtmlEscape(object.SourceFilename)) : "");
        page = ReplaceNoCase(page, "##Header", BuildPageHeader(options, "", ObjectKindPlural(object.Kind)));
        page = ReplaceNoCase(page, "##Copy", setup.Configuration.NoticeText);
        GenerateMenu(options, page, object.Name, "", "", "",
                     object.Source.empty() ? std::string() : ScriptLineLink(object.SourceFilename, object.SourceLine));
        // Hidden marks are restored and anchors added after the placeholders are filled; the
        // stylesheet name goes in last.
        page = ReplaceNoCase(AddPageAnchors(RestoreHiddenMarks(page)), "##StyleSheet", kStyleSheetName);
        WriteOutputFile(lists, options.OutputDirectory, file, page);
        JoinMembers(lists.KindMembers, KindHeading(object.Kind), object.Name, file);
        RecordPageSummary(lists, file, object.Description);
      });
}

}  // namespace tessary::output
