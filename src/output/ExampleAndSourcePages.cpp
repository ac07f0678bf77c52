#include "output/ExampleAndSourcePages.h"

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "model/ProcDetails.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"
#include "output/SourceLinks.h"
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

std::string ClassicSourceMenu(const std::string& name, const std::string& file) {
  return ClassicObjectStart(name) +
         "<PARAM NAME=\"Command\" value=\"Related Topics, MENU\"><PARAM NAME=\"Text\" VALUE=\"Text:Summary "
         "listing\"><PARAM NAME=\"Item1\" VALUE=\"Summary;" +
         file + "\"><PARAM NAME=\"Font\" VALUE=\"Helvetica,8,,Blue,PLAIN\"></OBJECT>&nbsp;&nbsp;&nbsp;";
}

std::string PartBeforeFirstDot(const std::string& file) {
  const int32_t dot = vb::InStr(file, ".");
  return dot > 0 ? vb::Left(file, dot - 1) : file;
}

// SQL as a page shows it: coloured when asked (plain when the colouring fails), then escaped, in
// the monospace block of source pages, line by line.
std::string SqlBlock(const PageSetup& setup, const std::string& sql, const Attributes* execs) {
  std::string body;
  if (setup.Options.ColorizeSource) {
    try {
      body = ColorCodeSource(setup.Colours, "\r\n" + sql + "\r\n", execs);
    } catch (...) {
      body = PlainSQLText(sql);  // the colouring has logged its failure
    }
  } else {
    body = PlainSQLText(sql);
  }
  SectionSQLCode(body, true);
  return body;
}

// The source with the names of the other catalogued procedures linked to their pages.
std::string SourceBody(const PageSetup& setup, const ProcDetails& procs, const std::string& source,
                       const std::string& file, const Attributes& execs) {
  const SourceLinks links = MarkProcedureNames(source, [&](const std::string& name) {
    if (!procs.Exists(name, true)) return std::string();
    const std::string page = procs.Item(name, true)->HTMLFileName();
    return page == file ? std::string() : page;
  });
  std::string body = SqlBlock(setup, links.Text, &execs);
  InsertLinks(body, links.Targets);
  return body;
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

void WriteSourceCode(const PageSetup& setup, const ProcDetails& procs, UserInterface& host, OutputLists& lists,
                     const std::string& source, const std::string& name, const std::string& file,
                     const std::string& pageHeader, const Attributes& execs) {
  const RunOptions& options = setup.Options;
  WithPrefix("HTMLGenerator::WriteSourceCode::", [&] {
    host.Yield();
    std::string page =
        ReplaceNoCase(setup.Templates.TemplateAt, "##spTemplateTitle", HtmlEscape(name) + " - Source Code");
    // Title and heading say which page this is, so a source page's tab reads apart from its procedure's.
    page = vb::Replace(page, "##spTemplate", HtmlEscape(name) + " - Source Code");
    const std::string menu = options.ClassicOutput
                                 ? ClassicSourceMenu(name, file)
                                 : " <a class=\"clsSectionLink\" href=\"" + file + "\">Summary listing</a> ";
    page = vb::Replace(page, "##divOutputType", OutputTypeMarker(options));
    page = ReplaceNoCase(page, "##TopMenu", menu);
    page = ReplaceNoCase(page, "##TemplateDesc", "");
    page = ReplaceNoCase(page, "##TemplateCopy", setup.Configuration.NoticeText);
    page = ReplaceNoCase(page, "##TemplateHeader", BuildPageHeader(options, pageHeader, "Source Code"));
    page = ReplaceNoCase(page, "##StyleSheet", kStyleSheetName);
    // The SQL goes in last, so that text in it is never taken for a placeholder.
    page = ReplaceNoCase(page, "##TemplateLinks", SourceBody(setup, procs, source, file, execs));
    WriteOutputFile(lists, options.OutputDirectory, file + "_src.html", page);
  });
}

}  // namespace tessary::output
