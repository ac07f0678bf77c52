#include "run/SupportFiles.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "foundation/FileIO.h"
#include "foundation/FileLocations.h"
#include "foundation/VbText.h"
#include "run/HTMLGenerator.h"

namespace tessary {

namespace {

constexpr int32_t kErrNotInstalled = 1001;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Line breaks are skipped, so a hand-edited template with a final newline still loads.
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

void AskMissing(HTMLGenerator& gen, const std::string& fileName) {
  gen.Ask("Missing configuration file " + fileName + ".  Please contact Morvane Support for assistance.",
          "Missing Configuration file.", MsgButtons::OK, MsgIcon::Critical);
}

void MakeCategoryList(Attributes& list) {
  list.RemoveAll();
  list.SetAttributeLength(100000);
  list.SetTrimString(false);
}

}  // namespace

bool DecodeHexText(const std::string& hex, std::string& text) {
  text.clear();
  text.reserve(hex.size() / 2);
  int high = -1;
  for (const char c : hex) {
    if (IsLineBreak(c)) continue;
    const int d = HexDigit(c);
    if (d < 0) return false;
    if (high < 0) {
      high = d;
    } else {
      text.push_back(static_cast<char>(high * 16 + d));
      high = -1;
    }
  }
  return high < 0;
}

std::string NormaliseLineEnds(const std::string& text) {
  return vb::Replace(vb::Replace(text, "\r\n", "\n"), "\n", "\r\n");
}

namespace {

// The seven built-in categories and their summary texts, in the order the summary pages list them.
const std::vector<std::pair<std::string, std::string>>& BuiltInCategories() {
  static const std::vector<std::pair<std::string, std::string>> categories = {
      {"Cursors",
       "The procedures listed all make use of at least one cursor to perform their operations. <br><hr><br>"},
      {"Modifies data", "The procedures listed all modify at least one row in at least one table. <br><hr><br>"},
      {"Returns data",
       "The procedures listed all return data by way of a result set or output parameters.  If the return method "
       "includes result sets, at least one result set is listed. <br><hr><br>"},
      {"Transactional",
       "The procedures listed all perform at least part of their operations within a BEGIN TRANSACTION - COMMIT "
       "TRANSACTION block. <br><hr><br>"},
      {"Examples", "View all the procedure example code that makes up this project. <br><hr><br>"},
      {"Executes procedures", "The procedures listed all execute one or more other procedures. <br><hr><br>"},
      {"Uncategorized", "The procedures listed have not been categorized. <br><hr><br>"},
  };
  return categories;
}

}  // namespace

void HTMLGenerator::LoadSupportFiles() {
  const std::filesystem::path folder = SupportFolder();
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec))
    throw TessaryError(kErrNotInstalled, "System Configuration", "System was not correctly installed.");

  ConfigurationValid = true;
  for (Attributes* list : {&CategoryDescriptions, &CategoryMembers, &AppliesToDescriptions, &AppliesToMembers})
    MakeCategoryList(*list);
  for (const auto& [name, summary] : BuiltInCategories()) CategoryDescriptions.Add(name, summary);
  Overview.clear();
  NoticeText.clear();
  ProjectPageHeader.clear();

  const std::pair<const char*, std::string*> templates[] = {{"template.nhhk", &TemplateHHK},
                                                            {"template_at.nhtml", &TemplateAt},
                                                            {"template.nhhc", &TemplateHHC},
                                                            {"template.nhhp", &TemplateHHP},
                                                            {"template_sp.nhtml", &TemplateSP}};
  for (const auto& [name, target] : templates) {
    target->clear();
    const auto hex = ReadWholeFile(folder / name, kMaxSupportFileSize);
    if (!hex) {
      AskMissing(*this, name);
      ConfigurationValid = false;
    } else if (!DecodeHexText(*hex, *target)) {
      target->clear();
      WriteLog(std::string("The template ") + name + " is not hexadecimal text.", LogAlways);
      AskMissing(*this, name);
      ConfigurationValid = false;
    }
  }

  const std::pair<const char*, Attributes*> tables[] = {{"ColorTable.txt", &ColorTable},
                                                        {"ColorProcTable.txt", &ColorProcTable},
                                                        {"ColorSetTable.txt", &ColorSetTable},
                                                        {"ColorGlobal.txt", &ColorGlobal},
                                                        {"ColorSystem.txt", &ColorSystem}};
  for (const auto& [name, table] : tables) {
    table->RemoveAll();
    if (const auto text = ReadWholeFile(folder / name, kMaxSupportFileSize))
      table->SetAttributeString(NormaliseLineEnds(*text));
    else
      AskMissing(*this, name);
  }
}

std::vector<std::string> MissingSupportFiles() {
  static constexpr const char* kInstalled[] = {"template.nhhk",      "template_at.nhtml", "template.nhhc",
                                               "template.nhhp",      "template_sp.nhtml", "ColorTable.txt",
                                               "ColorProcTable.txt", "ColorSetTable.txt", "ColorGlobal.txt",
                                               "ColorSystem.txt",    "stylesheet.css",    "doc.js"};
  const std::filesystem::path folder = SupportFolder();
  std::vector<std::string> missing;
  for (const char* name : kInstalled) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(folder / name, ec)) missing.emplace_back(name);
  }
  return missing;
}

}  // namespace tessary
