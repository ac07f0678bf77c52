/*
 * Writes one HTML page per stored procedure from the TemplateSP template and hands every other
 * catalogued object to WriteObjectPage. WriteOutput is the entry point: it sanitizes author text
 * and resolves See Also names, then WriteProcs links callers to callees, builds the category and
 * group indexes, and writes each page. A failure on one page is caught and recorded in
 * FailedObjects, so the remaining pages are still written. WriteProcHTML fills the template's
 * placeholders, joins the procedure to categories by its nature, and builds the menus through
 * GenerateMenu. It then adds anchors, writes the file, and records the page in KindMembers and the
 * page summaries. After the loop, all failures are reported together in one message.
 */
#include "output/ProcedurePages.h"

#include "foundation/ErrorHandler.h"
#include "foundation/Rounding.h"
#include "foundation/SideBySide.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "model/ProcDetails.h"
#include "output/AuthorText.h"
#include "output/ContentsAndIndex.h"
#include "output/ExampleAndSourcePages.h"
#include "output/ObjectLinks.h"
#include "output/ObjectPages.h"
#include "output/OutputFiles.h"
#include "output/PageAnchors.h"
#include "output/PageParts.h"
#include "output/ScriptPages.h"
#include "output/SiteData.h"
#include "output/SummaryPages.h"
#include "sqltext/HiddenMarks.h"

namespace tessary::inline output {
namespace {

// The start of a classic menu element; it begins with a blank, which ClassicMenu drops where the
// element does not follow other text.
constexpr const char* kRelatedTopicsObject =
    " <OBJECT TYPE=\"application/x-oleobject\" CLASSID=\"clsid:adb880a6-d8ff-11cf-9377-00aa003b7a11\" ID=\"";

// Every category a procedure can join by its nature; "Uncategorized" takes those that join none.
struct NatureFlag {
  bool set;
  const char* category;
  const char* placeholder;
};

// "[dbo].[Proc]" becomes "dbo.Proc" and "'Proc'" becomes "Proc", the form that is looked up in the
// catalogue.
std::string RemoveBracketsAndApostrophes(const std::string& name) {
  std::string out;
  for (const char c : name) {
    if (c != '[' && c != ']' && c != '\'') out += c;
  }
  return out;
}

// Each value's cell has the class clsTableBorderKey, so AddPageAnchors later gives every row an id
// under the Return Values heading.
std::string ReturnValuesTable(const Attributes& values) {
  std::string html =
      "<p class='clsSectionHeader'>Return Values</p><blockquote> <TABLE border=\"0\" cellpadding=\"5\" cols=\"2\" "
      "cellspacing='0' width=\"90%\"> <TR VALIGN=\"top\"><TD width=\"22%\" class='clsTableHeader'>Value</TD> <TD "
      "width=\"68%\" class='clsTableHeader'>Description</TD> </TR>";
  for (const auto& value : values) {
    // The value is escaped, but the description goes in as stored; an empty description becomes
    // &nbsp; so the cell keeps its border.
    html += "<TR VALIGN=\"top\"> <TD width=\"22%\" class='clsTableBorderKey'>" + HtmlEscape(value->Key) +
            "</TD> <TD width=\"68%\" class='clsTableBorder'>" + (value->Value.empty() ? "&nbsp;" : value->Value.str()) +
            "</TD> </TR>";
  }
  return html + "</TABLE></blockquote>";
}

std::string ClassicMenuObject(const std::string& id, const std::string& command, const std::string& text,
                              const std::string& entries, const std::string& colour) {
  return kRelatedTopicsObject + id + "\" VIEWASTEXT> " + " <PARAM NAME=\"Command\" value=\"" + command + "\"> " +
         " <PARAM NAME=\"Text\" VALUE=\"Text:" + text + "\"> " + entries +
         " <PARAM NAME=\"Font\" VALUE=\"Helvetica,8,," + colour + ",PLAIN\"> " + " </OBJECT>";
}

std::string ClassicMenu(const std::string& name, const std::string& seeAlso, const std::string& example,
                        const std::string& appliesTo, const std::string& sourceLink) {
  // The three menus carry colour placeholders, which are settled below once it is known which of
  // their entry lists are empty.
  std::string menu = ClassicMenuObject("##spTemplate_SA", "Related Topics,Menu", "See Also", seeAlso, "##SAColor") +
                     " &nbsp;&nbsp;&nbsp; " +
                     ClassicMenuObject("##spTemplate_EX", "Related Topics, MENU", "Example", example, "##EXColor") +
                     " &nbsp;&nbsp;&nbsp; " +
                     ClassicMenuObject("##spTemplate_AT", "Related Topics, MENU", "Applies To", appliesTo, "##ATColor");
  // A menu with no entries is drawn grey and any other in blue.
  menu = ReplaceNoCase(menu, "##ATColor", appliesTo.empty() ? "#808080" : "Blue");
  menu = ReplaceNoCase(menu, "##EXColor", example.empty() ? "#808080" : "Blue");
  menu = ReplaceNoCase(menu, "##SAColor", seeAlso.empty() ? "#808080" : "Blue");
  if (!sourceLink.empty()) {
    // vb::Mid from position 2 drops the element's leading blank, since the separator before it
    // already ends in spaces.
    menu += std::string(" &nbsp;&nbsp;&nbsp;") + vb::Mid(kRelatedTopicsObject, 2) +
            "##spTemplate_SRC\" VIEWASTEXT><PARAM NAME=\"Command\" value=\"Related Topics, MENU\"><PARAM "
            "NAME=\"Text\" VALUE=\"Text:Source\"><PARAM NAME=\"Item1\" VALUE=\"Source;" +
            sourceLink + "\"><PARAM NAME=\"Font\" VALUE=\"Helvetica,8,,Blue,PLAIN\"></OBJECT>";
  }
  // The element ids, such as "##spTemplate_SA", become the escaped name followed by "_SA"; this
  // replacement runs last because the placeholder is inside each element.
  return ReplaceNoCase(menu, "##spTemplate", HtmlEscape(name));
}

}  // namespace

// Each EXEC of a catalogued procedure becomes a called link on the caller and a calling link on
// the callee; names outside the catalogue stay plain text.
void LinkCalledProcedures(ProcDetails& procs) {
  // Only procedures flagged as executing others are walked; their Execs map the called name to a
  // description.
  for (const auto& proc : procs) {
    if (!proc->Executes) continue;
    for (const auto& exec : *proc->Execs) {
      const std::string name = RemoveBracketsAndApostrophes(exec->Key);
      std::string description = vb::Trim(exec->Value);
      const auto target = procs.Find(name, true);
      if (!target) {
        // A call to a name outside the catalogue is listed on the caller as plain text, with an
        // empty index key.
        proc->CalledProcedures.Edit().Add(name, description, "")->IndexKey.SetLinkable(false);
        continue;
      }
      // A call with no description of its own takes the called procedure's description.
      if (description.empty()) description = target->Description;
      // Every resolved call adds an entry on both sides, one on the callee's calling list and one
      // on the caller's called list.
      target->CallingProcedures.Edit().Add(proc->Name, proc->Description, proc->IndexKeyString());
      proc->CalledProcedures.Edit().Add(target->Name, description, target->IndexKeyString());
    }
  }
}

// The two linking passes run side by side only when jobs is at least 2; WriteProcs passes 1, so
// there they run one after the other.
void LinkCatalogue(Catalogue& catalogue, int32_t jobs) {
  RunSideBySide(jobs >= 2, [&catalogue] { LinkCalledProcedures(catalogue.Procs); },
                [&catalogue] { LinkObjects(catalogue); });
}

std::string GetObjectTypeLabel(const std::string& type) {
  return "<font class='clsLabelHeader'>Object type:</font> <font class='clsLabelDescription'>" + type + "</font>";
}

// The name is inserted as given; WriteProcHTML escapes it before passing it in.
std::string GetSourceLocationLabel(const std::string& fileName) {
  return "<font class='clsLabelHeader'>Source is located in: </font> <font class='clsLabelDescription'>" + fileName +
         "</font>";
}

// SeeAlso is a list separated by semicolons; empty pieces and names not in the catalogue are
// dropped. Each kept name is stored with the index key of its target, which GetSeeAlsoListing
// turns into the target's page name.
void ValidateSeeAlso(ProcDetails& procs) {
  WithPrefix("HTMLGenerator::ValidateSeeAlso::$", [&] {
    for (const auto& proc : procs) {
      if (proc->Extras().SeeAlso.empty()) continue;
      for (const auto& piece : vb::Split(proc->Extras().SeeAlso, ";")) {
        if (!piece.empty() && procs.Exists(piece, true)) {
          proc->EditExtras().SeeAlsoList.Edit().Add(piece, procs.Item(piece, true)->IndexKeyString());
        }
      }
    }
  });
}

// Classic output numbers its PARAM items from Item1, while modern output puts a bar between links
// but not before the first.
std::string GetSeeAlsoListing(const RunOptions& options, const Attributes& seeAlsoList) {
  return WithPrefix("HTMLGenerator::GetSeeAlsoListing::$", [&] {
    std::string text;
    int32_t number = 0;
    for (const auto& entry : seeAlsoList) {
      ++number;
      const std::string name = HtmlEscape(entry->Key);
      if (options.ClassicOutput) {
        text += "<PARAM NAME=\"Item" + std::to_string(number) + "\" VALUE=\"" + name + ";" + entry->Value + ".html\">";
      } else {
        text += std::string(number > 1 ? "&nbsp;<font class=\"clsSectionLink\">|</font> " : "") +
                "<a class=\"clsSectionLink\"  href=\"" + entry->Value + ".html\">" + vb::Trim(name) + "</a>";
      }
    }
    return text;
  });
}

// number is shared by reference, so in classic output a group's items continue the numbering where
// the categories' items stopped: two categories use Item1 and Item2, and the first group uses
// Item3.
std::string GetAppliesToListing(const RunOptions& options, int32_t& number, const Attributes& descriptions,
                                const MemberIndex& members, const std::string& name, bool separatorFirst) {
  return WithPrefix("HTMLGenerator::GetAppliesToListing::$", [&] {
    std::string text;
    for (const auto& entry : descriptions) {
      const std::string& group = entry->Key;
      if (!members.Contains(group, name)) continue;
      // InStrRev is 1-based, so for "Sales__Orders" split is 6 and Mid from 8 shows "Orders"; a
      // group with no "__" shows whole.
      const int32_t split = vb::InStrRev(group, "__");
      const std::string display = split > 0 ? vb::Mid(group, split + 2) : group;
      if (options.ClassicOutput) {
        text += "<PARAM NAME=\"Item" + std::to_string(number) + "\" VALUE=\"" + display + ";" + GroupPageName(group) +
                "\">";
      } else {
        // separatorFirst lets the groups' links follow the categories' links with a bar between
        // them.
        if (!text.empty() || separatorFirst) text += "&nbsp;<font class=\"clsSectionLink\">| </font>";
        text += "<a class=\"clsSectionLink\" href=\"" + UrlPath(GroupPageName(group)) + "\">" +
                HtmlEscape(vb::Trim(display)) + "</a>";
      }
      ++number;
    }
    return text;
  });
}

// The classic layout puts all the menus into the top menu as elements. The modern layout turns
// Applies To and See Also into sections at the bottom and keeps Example and Source at the top.
void GenerateMenu(const RunOptions& options, std::string& page, const std::string& name, const std::string& seeAlso,
                  const std::string& example, const std::string& appliesTo, const std::string& sourceLink) {
  WithPrefix(
      "HTMLGenerator::GenerateMenu::", [&] { return " :: Object [" + name + "]"; },
      [&] {
        // The source link is dropped unless the run includes source pages.
        const std::string source = options.IncludeSource ? sourceLink : std::string();
        if (options.ClassicOutput) {
          page = vb::Replace(page, "##TopMenu", ClassicMenu(name, seeAlso, example, appliesTo, source));
          page = vb::Replace(page, "##BottomMenu", "");
          page = vb::Replace(page, "##divOutputType", kClassicMarker);
          return;
        }
        std::string bottom;
        if (!appliesTo.empty()) {
          // These titles use the clsSectionHeader paragraph form, so AddPageAnchors, which runs
          // after GenerateMenu, turns them into headings with ids.
          bottom += "<p class='clsSectionHeader'>Applies to </p><p><blockquote class='clsObjectDescription'>" +
                    appliesTo + "</blockquote></p>";
        }
        if (!seeAlso.empty()) {
          bottom += "<p class='clsSectionHeader'>See also </p><p><blockquote class='clsObjectDescription'>" + seeAlso +
                    "</blockquote></p>";
        }
        std::string top = example;
        if (!source.empty()) {
          if (!top.empty()) top += "&nbsp; &nbsp; &nbsp; &nbsp; &nbsp; ";
          top += "<a class=\"clsSectionLink\" href=\"" + source + "\">Source</a> ";
        }
        page = vb::Replace(page, "##BottomMenu", bottom);
        page = vb::Replace(page, "##TopMenu", top);
        page = vb::Replace(page, "##divOutputType", "");
      });
}

void WriteProcHTML(const PageSetup& setup, PageMembers& members, OutputLists& lists, const std::string& name,
                   const std::string& file, bool isOverride, ProcDetail& proc) {
  // A procedure with no name gets no page and joins no list.
  if (name.empty()) return;
  const RunOptions& options = setup.Options;
  const ProjectConfiguration& configuration = setup.Configuration;
  WithPrefix(
      "HTMLGenerator::WriteProcHTML::", [&] { return " :: Procedure [" + name + "]."; },
      [&] {
        // Records whether any category was joined, so that "Uncategorized" is joined only by
        // procedures that join none.
        bool categorised = false;
        const auto join = [&](const char* category) {
          members.Categories.Join(category, name, file);
          categorised = true;
        };
        std::string syntax;
        // Returns the parameter tables and fills syntax with the parameter list that goes between
        // the parentheses of the syntax line.
        const std::string parameters =
            proc.ParameterDetails->HTMLLayoutWithRequiredAndOutput(syntax, "Parameter", "", "Variable");
        std::string returnValues;
        if (proc.ReturnValues->Count() > 0) {
          // Sorted in place, so the stored return values keep this order after the page is
          // written.
          proc.ReturnValues.Edit().SortByKey(1);
          returnValues = ReturnValuesTable(*proc.ReturnValues);
        }
        // An OUTPUT parameter and a result set each lead to "Returns data".
        if (proc.OutputParameter) join("Returns data");
        const std::string resultSets = proc.ResultSets->HTMLString();
        if (!resultSets.empty()) join("Returns data");
        const std::string called = proc.CalledProcedures->HTMLString("Called procedures", "Name");

        // Placeholders are matched without regard to case and replaced one after another in the
        // order below.
        std::string page =
            ReplaceNoCase(setup.Templates.TemplateSP, "##TemplateDesc", LineBreaksToBr(proc.Description));
        page = ReplaceNoCase(page, "##spTemplate", HtmlEscape(name));
        page = ReplaceNoCase(page, "##TemplateObjectType", GetObjectTypeLabel("Stored procedure"));
        page =
            ReplaceNoCase(page, "##TemplateParameters", " ( " + syntax + " ) " + ExternalNameSyntax(proc.Extras().ExternalName));
        page = ReplaceNoCase(page, "##TemplateParameterDescription", parameters);
        page = ReplaceNoCase(page, "##TemplateReturnValues", returnValues);
        page = ReplaceNoCase(page, "##TemplateResultSet", resultSets);
        page = ReplaceNoCase(page, "##TemplateCopy", configuration.NoticeText);
        page = ReplaceNoCase(page, "##TemplateCalledProcs", called);
        page = ReplaceNoCase(page, "##TemplateHeader", BuildPageHeader(options, proc.Extras().PageHeader, "Stored procedures"));
        page = ReplaceNoCase(page, "##TemplateErrors", proc.RaiseErrors->HTMLString());
        page = ReplaceNoCase(page, "##TemplateCallingProcs",
                             proc.CallingProcedures->HTMLString("Calling procedures", "Name"));
        page = ReplaceNoCase(page, "##TemplateCallingTriggers", ProcedureObjectSections(proc));
        const NatureFlag natures[] = {{proc.Executes, "Executes procedures", "##TemplateExecute"},
                                      {proc.ChangesData, "Modifies data", "##TemplateDataMod"},
                                      {proc.Transactional, "Transactional", "##TemplateTransactional"},
                                      {proc.UsesCursors, "Cursors", "##TemplateCursor"}};
        for (const NatureFlag& nature : natures) {
          if (nature.set) join(nature.category);
          page = ReplaceNoCase(page, nature.placeholder, nature.set ? "Yes" : "No");
        }
        // Joined after every nature has been tried; if any nature joined a category, this join is
        // skipped.
        if (!categorised) join("Uncategorized");

        // Starts at 1 and is carried from the categories' listing into the groups' listing.
        int32_t number = 1;
        const std::string categories =
            GetAppliesToListing(options, number, configuration.CategoryDescriptions, members.Categories, name, false);
        const std::string groups = GetAppliesToListing(options, number, configuration.AppliesToDescriptions,
                                                       members.Groups, name, !categories.empty());
        std::string example;
        if (const ProcExtras& extras = proc.Extras(); !extras.Example.empty()) {
          // The example's own page joins "Examples" under the name, with the page file name made
          // from file plus "_EX.html".
          members.Categories.Join("Examples", name, file + "_EX.html");
          example = WriteExample(setup, lists, name, extras.PageHeader, file, extras.Example, proc.Description);
        }
        GenerateMenu(options, page, name, GetSeeAlsoListing(options, *proc.Extras().SeeAlsoList), example,
                     categories + groups,
                     proc.Source.empty() ? std::string() : ScriptLineLink(proc.SourceFilename(), proc.SourceLine));
        page =
            ReplaceNoCase(page, "##TemplateOverride",
                          isOverride ? "Note: Documentation was produced using overrides.  Actual SQL may or may not "
                                       "match this documentation."
                                     : "");
        page = ReplaceNoCase(page, "##TemplateFilename",
                             options.ShowSourceFileName ? GetSourceLocationLabel(HtmlEscape(proc.SourceFilename())) : "");
        // Anchors are added after every part of the page, the menus included, is in place, so each
        // section and keyed row gets an id.
        page = AddPageAnchors(RestoreHiddenMarks(page));
        // The style sheet goes in after anchoring, so the anchoring pass does not see it.
        page = ReplaceNoCase(page, "##StyleSheet", kStyleSheetName);
        // A failed write throws before the page is listed below, so KindMembers and the summaries
        // name only pages that were written.
        WriteOutputFile(lists, options.OutputDirectory, file, page);
        JoinMembers(lists.KindMembers, KindHeading(ObjectKind::Procedure), name, file);
        RecordPageSummary(lists, file, proc.Description);
      });
}

void WriteProcs(const PageSetup& setup, Catalogue& catalogue, OutputLists& lists, OutputProgress& progress,
                UserInterface& host, std::string& current, int32_t written, int32_t total) {
  WithPrefix("HTMLGenerator::WriteProcs::", [&] {
    // The file progress appears only when there is something to write.
    if (catalogue.Procs.Count() + catalogue.Objects.Count() > 0) progress.ShowFileProgress(true);
    LinkCatalogue(catalogue, 1);
    // The category and group indexes are built after linking and are shared by all the procedure
    // pages of the run.
    PageMembers members{{lists.CategoryMembers, setup.Options.CaseSensitive},
                        {catalogue.AppliesToMembers, setup.Options.CaseSensitive}};
    for (const auto& proc : catalogue.Procs) {
      progress.WritingProc(proc->Name);
      current = proc->Name;
      const std::string file = proc->HTMLFileName();
      try {
        WriteProcHTML(setup, members, lists, proc->Name, file, proc->Override, *proc);
      } catch (...) {
        // A page that fails is recorded with its reason, and the loop goes on to the next object.
        lists.FailedObjects.Add(proc->Name, CurrentError().Description);
      }
      // Failed pages count too, so that the progress reaches the total.
      ++written;
      progress.FilePercentage(Percentage(written, total));
      host.Yield();
    }
    for (const auto& object : catalogue.Objects) {
      progress.WritingProc(object->Name);
      current = object->Name;
      try {
        WriteObjectPage(setup, lists, *object);
      } catch (...) {
        lists.FailedObjects.Add(object->Name, CurrentError().Description);
      }
      ++written;
      progress.FilePercentage(Percentage(written, total));
      host.Yield();
    }
    // Script pages are written only when the run includes source; schema diagrams come after all
    // the object pages.
    if (setup.Options.IncludeSource) WriteScriptPages(setup, catalogue, host, lists, current);
    WriteSchemaDiagrams(setup, lists, catalogue.Objects);
    progress.ShowFileProgress(false);
  });
}

std::string FailedObjectNames(const Attributes& failedObjects) {
  std::string names;
  // For example, "A, B, C"; the order is the order of the list.
  for (const auto& failed : failedObjects) names += (names.empty() ? "" : ", ") + failed->Key;
  return names;
}

std::string FailedObjectsReport(const Attributes& failedObjects) {
  // Each page with the file and the system's reason: most such failures are the disk's or the
  // folder's, which the user can put right.
  std::string reasons;
  for (const auto& failed : failedObjects)
    reasons += "\r\n" + failed->Key + ": " + WithoutCallChain(failed->Value);
  // The names come first on one line, followed by one line for each object with its reason.
  return "Tessary could not write the output of one or more objects.\r\n\r\nThe following SQL objects were "
         "affected:\r\n\r\n" +
         FailedObjectNames(failedObjects) + "\r\n" + reasons;
}

void WriteOutput(const PageSetup& setup, Catalogue& catalogue, OutputLists& lists, OutputProgress& progress,
                 UserInterface& host) {
  const std::string prefix = "HTMLGenerator::WriteOutput::";
  std::string current;
  try {
    progress.SetSystemProgress(81);
    SanitizeAuthorText(catalogue.Procs);
    SanitizeAuthorText(catalogue.Objects);
    ValidateSeeAlso(catalogue.Procs);
    WriteProcs(setup, catalogue, lists, progress, host, current, 0,
               catalogue.Procs.Count() + catalogue.Objects.Count());
  } catch (...) {
    const TessaryError error = CurrentError();
    // current holds the object that was being written when the error came from the page loop, and
    // is empty when the error came from an earlier step.
    LogError(error.Number, prefix, prefix + error.Description + "::Object: " + current);
    // The pages from here on are missing: the run must not pass for complete.
    lists.FailedObjects.Add(current, error.Description);
    host.Message("Tessary could not write the output of the object [" + current + "]: " +
                     WithoutCallChain(error.Description) + "\r\n\r\nDetails: " + error.Description +
                     "\r\n\r\nNo further files will be written out.",
                 "Tessary", MsgButtons::OK, MsgIcon::Critical);
    // The failure has already been told to the user, so the report below is skipped.
    return;
  }
  // With no failures, the run ends quietly.
  if (lists.FailedObjects.Count() == 0) return;
  const std::string report = FailedObjectsReport(lists.FailedObjects);
  LogError(0, prefix, report);
  host.Message(report, "Tessary", MsgButtons::OK, MsgIcon::Critical);
}

}  // namespace tessary::output
