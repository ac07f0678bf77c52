#include "output/ScriptPages.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "model/SqlObjects.h"
#include "output/ExampleAndSourcePages.h"
#include "output/SiteData.h"
#include "output/SourceLinks.h"

namespace tessary::inline output {
namespace {

// A piece of a script that a record keeps (a batch, or a procedure's part of one).
struct Segment {
  int32_t First = 1;  // the script's line it begins on
  const std::string* Text = nullptr;
};

struct Defined {
  std::string Name, Page;
  int32_t Line = 0;
};

struct Script {
  std::string File;
  std::vector<Segment> Segments;
  std::vector<Defined> Objects;
  Attributes Execs;  // what the script's procedures execute, for the colouring
};

// The lines of text, less the empty one after a final line break (the batch ends there).
size_t LineCount(const std::string& text) {
  size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (!text.empty() && text.back() == '\n') --lines;
  return lines;
}

// The text from its line `skip` on (0-based).
std::string FromLine(const std::string& text, size_t skip) {
  size_t at = 0;
  for (size_t n = 0; n < skip && at != std::string::npos; ++n) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? std::string() : text.substr(at);
}

std::vector<Script> ScriptsOf(const Catalogue& catalogue) {
  std::vector<Script> scripts;
  std::unordered_map<std::string, size_t> index;
  const auto scriptFor = [&](const std::string& file) -> Script& {
    const auto [it, added] = index.try_emplace(file, scripts.size());
    if (added) scripts.push_back({file, {}, {}, {}});
    return scripts[it->second];
  };
  for (const auto& proc : catalogue.Procs) {
    if (proc->Source.empty()) continue;
    Script& script = scriptFor(proc->SourceFilename());
    script.Segments.push_back({proc->SourceFirstLine, &proc->Source.str()});
    script.Objects.push_back({proc->Name, proc->HTMLFileName(), proc->SourceLine});
    for (const auto& exec : *proc->Execs) script.Execs.Add(exec->Key, exec->Value);
  }
  for (const auto& object : catalogue.Objects) {
    if (object->Source.empty()) continue;
    Script& script = scriptFor(object->SourceFilename);
    script.Segments.push_back({object->SourceFirstLine, &object->Source});
    script.Objects.push_back({object->Name, object->HTMLFileName(), object->SourceLine});
  }
  return scripts;
}

// The page of the catalogued object a name in the SQL stands for, or "".
std::string PageOfName(const Catalogue& catalogue, const std::string& name) {
  if (const ProcDetailPtr proc = catalogue.Procs.Find(name, true)) return proc->HTMLFileName();
  if (const ObjectDetailPtr object = catalogue.Objects.FindAny(name)) return object->HTMLFileName();
  return {};
}

// One piece of the script, its lines numbered, the catalogued names linked.
std::string SegmentHtml(const PageSetup& setup, const Catalogue& catalogue, const Script& script,
                        const std::string& text, int32_t first) {
  const SourceLinks links =
      MarkCataloguedNames(text, [&](const std::string& name) { return PageOfName(catalogue, name); });
  std::string html = NumberedLines(SqlLines(setup, links.Text, &script.Execs), first);
  InsertLinks(html, links.Targets);
  return html;
}

// The text without the line break that ends it (the batch ends there: the next line is GO).
std::string WithoutFinalBreak(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

// The pieces in the script's order, each line shown once: a batch and the procedures cut from it
// cover the same lines. A batch may begin on a line 0 of its own (the reader's start of the text).
std::string ScriptBody(const PageSetup& setup, const Catalogue& catalogue, Script& script) {
  std::stable_sort(script.Segments.begin(), script.Segments.end(), [](const Segment& a, const Segment& b) {
    return a.First != b.First ? a.First < b.First : a.Text->size() > b.Text->size();
  });
  std::string body;
  int32_t shownTo = 0;  // the last line shown
  for (const Segment& segment : script.Segments) {
    const int32_t last = segment.First + static_cast<int32_t>(LineCount(*segment.Text)) - 1;
    const int32_t first = std::max(segment.First, shownTo + 1);
    if (last < first) continue;
    if (shownTo > 0 && first > shownTo + 1) body += "<div class=\"tsGap\" aria-hidden=\"true\">&#8942;</div>\n";
    const std::string text = WithoutFinalBreak(FromLine(*segment.Text, static_cast<size_t>(first - segment.First)));
    body += SegmentHtml(setup, catalogue, script, text, first);
    shownTo = last;
  }
  return "<div class=\"tsSource clsSource\">\n" + body + "</div>";
}

std::string ObjectsMenu(const RunOptions& options, const Script& script) {
  std::string menu;
  int number = 0;
  for (const Defined& object : script.Objects) {
    const std::string name = HtmlEscape(object.Name);
    if (options.ClassicOutput) {
      menu += "<PARAM NAME=\"Item" + std::to_string(++number) + "\" VALUE=\"" + name + ";" + object.Page + "\">";
    } else {
      menu += std::string(menu.empty() ? "" : "&nbsp;<font class=\"clsSectionLink\">|</font> ") +
              "<a class=\"clsSectionLink\" href=\"" + UrlPath(object.Page) + "\">" + name + "</a>";
    }
  }
  if (!options.ClassicOutput) return menu.empty() ? menu : "<span class=\"tsDefines\">Defines: </span>" + menu;
  return "<OBJECT TYPE=\"application/x-oleobject\" CLASSID=\"clsid:adb880a6-d8ff-11cf-9377-00aa003b7a11\" "
         "ID=\"Script_AT\" VIEWASTEXT><PARAM NAME=\"Command\" value=\"Related Topics, MENU\"><PARAM NAME=\"Text\" "
         "VALUE=\"Text:Defines\">" +
         menu + "<PARAM NAME=\"Font\" VALUE=\"Helvetica,8,,Blue,PLAIN\"></OBJECT>&nbsp;&nbsp;&nbsp;";
}

void WriteScriptPage(const PageSetup& setup, const Catalogue& catalogue, OutputLists& lists, Script& script) {
  const RunOptions& options = setup.Options;
  const std::string title = HtmlEscape(script.File) + " - Source Code";
  std::string page = ReplaceNoCase(setup.Templates.TemplateAt, "##spTemplateTitle", title);
  page = vb::Replace(page, "##spTemplate", title);
  page = vb::Replace(page, "##divOutputType", OutputTypeMarker(options));
  page = ReplaceNoCase(page, "##TopMenu", ObjectsMenu(options, script));
  page = ReplaceNoCase(page, "##TemplateDesc", "");
  page = ReplaceNoCase(page, "##TemplateCopy", setup.Configuration.NoticeText);
  page = ReplaceNoCase(page, "##TemplateHeader", BuildPageHeader(options, "", "Source Code"));
  page = ReplaceNoCase(page, "##StyleSheet", kStyleSheetName);
  // The SQL goes in last, so that text in it is never taken for a placeholder.
  page = ReplaceNoCase(page, "##TemplateLinks", ScriptBody(setup, catalogue, script));
  WriteOutputFile(lists, options.OutputDirectory, ScriptPageName(script.File), page);
}

}  // namespace

std::string ScriptPageName(const std::string& sourceFilename) {
  return "src-" + StableFileStem(sourceFilename) + ".html";
}

std::string ScriptLineLink(const std::string& sourceFilename, int32_t line) {
  const std::string page = ScriptPageName(sourceFilename);
  return line > 0 ? page + "#L" + std::to_string(line) : page;
}

std::string NumberedLines(const std::vector<std::string>& lines, int32_t firstLine) {
  // The stylesheet numbers the marks from the block's counter; their ids are the link targets.
  std::string html = "<div class=\"tsLines\" style=\"counter-reset: tsln " + std::to_string(firstLine - 1) + "\">";
  int32_t number = firstLine;
  for (const std::string& line : lines) html += "<i id=\"L" + std::to_string(number++) + "\"></i>" + line + "<br>\n";
  return html + "</div>\n";
}

void WriteScriptPages(const PageSetup& setup, const Catalogue& catalogue, UserInterface& host, OutputLists& lists,
                      std::string& current) {
  WithPrefix("HTMLGenerator::WriteSourceCode::", [&] {
    for (Script& script : ScriptsOf(catalogue)) {
      host.Yield();
      current = script.File;
      WriteScriptPage(setup, catalogue, lists, script);
    }
  });
}

}  // namespace tessary::inline output
