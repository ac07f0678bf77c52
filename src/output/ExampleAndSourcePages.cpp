#include "output/ExampleAndSourcePages.h"

#include <algorithm>

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "model/ProcDetails.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"
#include "sqltext/SqlColoring.h"

namespace tessary::inline output {
namespace {

// The classic pages' menu back to the procedure page. Its object is named after the procedure, as
// the procedure page's own menus are, so that no "##" placeholder is left in the page.
std::string ClassicObjectStart(const std::string& name) {
  return "<OBJECT TYPE=\"application/x-oleobject\" CLASSID=\"clsid:adb880a6-d8ff-11cf-9377-00aa003b7a11\" ID=\"" +
         HtmlEscape(name) + "_AT\" VIEWASTEXT>";
}

std::string ClassicExampleMenu(const std::string& name, const std::string& file) {
  return " " + ClassicObjectStart(name) +
         "  <PARAM NAME=\"Command\" value=\"Related Topics, MENU\">  <PARAM NAME=\"Text\" VALUE=\"Text:Applies To\"> "
         "<PARAM NAME=\"Item1\" VALUE=\"" +
         HtmlEscape(name) + ";" + file +
         "\"> <PARAM NAME=\"Font\" VALUE=\"Helvetica,8,,Blue,PLAIN\">  </OBJECT> &nbsp;&nbsp;&nbsp;";
}

std::string PartBeforeFirstDot(const std::string& file) {
  const int32_t dot = vb::InStr(file, ".");
  return dot > 0 ? vb::Left(file, dot - 1) : file;
}

// SQL coloured when asked (plain when the colouring fails) and escaped; lines end in " <br>".
// coloured: whether the colouring's extra line break leads the text.
// wrap: in the monospace block of source pages.
std::string SqlMarkup(const PageSetup& setup, const std::string& sql, const Attributes* execs, bool wrap,
                      bool& coloured) {
  std::string body;
  coloured = false;
  if (setup.Options.ColorizeSource) {
    try {
      body = ColorCodeSource(setup.Colours, "\r\n" + sql + "\r\n", execs);
      coloured = true;
    } catch (...) {
      body = PlainSQLText(sql);  // the colouring has logged its failure
    }
  } else {
    body = PlainSQLText(sql);
  }
  SectionSQLCode(body, wrap);
  return body;
}

// SQL as a page shows it, in the monospace block of source pages, line by line.
std::string SqlBlock(const PageSetup& setup, const std::string& sql, const Attributes* execs) {
  bool coloured = false;
  return SqlMarkup(setup, sql, execs, true, coloured);
}

}  // namespace

std::string WriteExample(const PageSetup& setup, OutputLists& lists, const std::string& name,
                         const std::string& pageHeader, const std::string& file, const std::string& example,
                         const std::string& description) {
  const RunOptions& options = setup.Options;
  if (name.empty() || example.empty()) return {};
  return WithPrefix("HTMLGenerator::WriteExample::", [&] {
    const std::string entry = options.ClassicOutput
                                  ? "<PARAM NAME=\"Item1\" VALUE=\"" + HtmlEscape(name) + ";" + file + "_EX.html\">"
                                  : "<a class=\"clsSectionLink\" href=\"" + file + "_EX.html\">Example</a>";
    lists.ExampleList.SetCaseSensitive(options.CaseSensitive);  // names differing in case are two procedures then
    lists.ExampleList.Add(name, PartBeforeFirstDot(file));
    std::string page = ReplaceNoCase(setup.Templates.TemplateAt, "##spTemplate", HtmlEscape(name) + " - Example");
    page = vb::Replace(page, "##divOutputType", OutputTypeMarker(options));
    const std::string menu = options.ClassicOutput
                                 ? ClassicExampleMenu(name, file)
                                 : " <a class=\"clsMenuLink\" href=\"" + file + "\">Summary listing</a> ";
    page = ReplaceNoCase(page, "##StyleSheet", kStyleSheetName);
    // The example is SQL: shown as text, line by line, coloured as the source pages are.
    page = ReplaceNoCase(page, "##TemplateDesc",
                         LineBreaksToBr(description) + "<BR><BR><HR><BR>" + SqlBlock(setup, example, nullptr) + " ");
    page = ReplaceNoCase(page, "##TemplateCopy", setup.Configuration.NoticeText);
    page = ReplaceNoCase(page, "##TemplateHeader", BuildPageHeader(options, pageHeader, "Examples"));
    page = ReplaceNoCase(page, "##TopMenu", menu);
    page = ReplaceNoCase(page, "##TemplateLinks", "");
    WriteOutputFile(lists, options.OutputDirectory, file + "_EX.html", page);
    return entry;
  });
}

std::vector<std::string> SqlLines(const PageSetup& setup, const std::string& sql, const Attributes* execs) {
  bool coloured = false;
  const std::string markup = SqlMarkup(setup, sql, execs, false, coloured);
  const size_t count = static_cast<size_t>(std::count(sql.begin(), sql.end(), '\n')) + 1;
  std::vector<std::string> lines;
  lines.reserve(count + 1);
  constexpr std::string_view kBreak = " <br>";
  for (size_t from = 0;;) {
    const size_t at = markup.find(kBreak, from);
    lines.emplace_back(markup, from, at == std::string::npos ? std::string::npos : at - from);
    if (at == std::string::npos) break;
    from = at + kBreak.size();
  }
  // The colouring's leading break: what stands before it (markup that opens) goes with the first line.
  if (coloured && lines.size() > 1) {
    lines[1] = lines[0] + lines[1];
    lines.erase(lines.begin());
  }
  // Whatever follows the last line (the colouring's trailing break, markup that closes) ends it.
  while (lines.size() > count) {
    lines[lines.size() - 2] += lines.back();
    lines.pop_back();
  }
  return lines;
}

}  // namespace tessary::output
