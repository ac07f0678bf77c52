#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "model/ProcDetails.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"
#include "output/SummaryPages.h"
#include "run/HTMLGenerator.h"

namespace tessary {
namespace {

std::string SitemapFilePath(const HTMLGenerator& gen, const std::string& extension) {
  return OutputPath(gen, vb::Trim(gen.HelpFileName) + extension);
}

// The contents entries of one category or group list, and its summary pages.
std::string WriteHHCSection(HTMLGenerator& gen, const Attributes& list, const Attributes& members) {
  try {
    std::string text;
    for (const auto& entry : list) {
      const std::string& name = entry->Key;
      Attributes group =
          LoadMembers(members.Exists(name) ? members.Item(name)->Value : std::string(), gen.CaseSensitive, true);
      if (group.Count() == 0) continue;
      text += "<LI> <OBJECT type=\"text/sitemap\"> \r\n<param name=\"Name\" value=\"" + name +
              "\" > \r\n<param name=\"Local\" value=\"" + name + "_at.html\"> \r\n</OBJECT> \r\n<ul>\r\n";
      group.SortByKey(1);
      for (const auto& member : group) {
        text += "<LI> <OBJECT type=\"text/sitemap\"> \r\n<param name=\"Name\" value=\"" + HtmlEscape(member->Key) +
                "\"> \r\n<param name=\"Local\" value=\"" + member->Value + "\"> \r\n</OBJECT>";
      }
      text += "</UL>";
    }
    WriteAppliesToSection(gen, list, members, false);
    return text;
  } catch (...) {
    RethrowWithPrefix("HTMLGenerator::WriteHHCSection::");
  }
}

}  // namespace

void HTMLGenerator::WriteHHC() {
  try {
    std::string text = ReplaceNoCase(TemplateHHC, "##TemplateProject", ProjectName);
    std::string entries = WriteHHCSection(*this, CategoryDescriptions, CategoryMembers);
    entries += WriteHHCSection(*this, AppliesToDescriptions, AppliesToMembers);
    text = ReplaceNoCase(text, "##TemplateAppliesTo", entries);
    const std::string path = SitemapFilePath(*this, ".hhc");
    WriteTextFile(path, text);
    AddOutputFile(*this, path);
  } catch (...) {
    RethrowWithPrefix("HTMLGenerator::WriteHHC::");
  }
}

void HTMLGenerator::WriteHHK() {
  try {
    const auto entry = [](const std::string& name, const std::string& file) {
      return "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + HtmlEscape(name) +
             "\"><param name=\"Local\" value=\"" + file + "\"></OBJECT>\r\n";
    };
    std::string entries;
    for (const auto& proc : *Procs) entries += entry(proc->Name, proc->HTMLFileName());
    for (const auto& example : ExampleList)
      entries += entry(example->Key + " - Example", example->Value + ".html_EX.html");
    const std::string path = SitemapFilePath(*this, ".hhk");
    WriteTextFile(path, ReplaceNoCase(TemplateHHK, "##TemplateIndex", entries));
    AddOutputFile(*this, path);
  } catch (...) {
    RethrowWithPrefix("HTMLGenerator::WriteHHK::");
  }
}

}  // namespace tessary
