/*
 * Loads the installed templates and colour tables from one folder into a SupportFiles, and
 * separately lists which installed files are absent. Templates are stored as hexadecimal text and
 * decoded on load. LoadSupportFiles raises error 1001 when the folder is not a directory.
 * Otherwise it tries every file, reporting each failure to the host, so the user sees all missing
 * files in one run. Only template failures make it return false. MissingSupportFiles checks
 * existence alone, over a longer list that also names stylesheet and script files.
 */
#include "run/SupportFiles.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "foundation/FileIO.h"
#include "foundation/VbText.h"
#include "output/SiteData.h"

namespace tessary::inline run {

namespace {

constexpr int32_t kErrNotInstalled = 1001;

// Maps one hex digit in either case to 0–15. Anything else gives -1, which DecodeHexText treats as
// failure.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Line breaks are skipped, so a hand-edited template with a final newline still loads.
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Shows an OK-only critical message and decides nothing; whether the run goes on rests on the
// caller's flag.
void AskMissing(UserInterface& host, const std::string& fileName) {
  host.Message("Missing configuration file " + fileName + ".  Please contact Morvane Support for assistance.",
               "Missing Configuration file.", MsgButtons::OK, MsgIcon::Critical);
}

}  // namespace

// Example: "3C\r\n70" sets high to 3, then 'C' emits 0x3C '<', the line break is skipped, and "70"
// emits 'p'. An odd digit count leaves high set and returns false, with text holding the pairs
// decoded so far. Empty input gives empty text and true.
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

bool LoadSupportFiles(const std::filesystem::path& folder, UserInterface& host, SupportFiles& support) {
  std::error_code ec;
  // With ec, is_directory does not throw; an error counts as not a directory.
  if (folder.empty() || !std::filesystem::is_directory(folder, ec))
    throw TessaryError(kErrNotInstalled, "System Configuration", "System was not correctly installed.");

  // Colour-table failures never clear this; only templates do.
  bool valid = true;
  PageTemplates& t = support.Templates;
  const std::pair<const char*, std::string*> templates[] = {{"template.nhhk", &t.TemplateHHK},
                                                            {"template_at.nhtml", &t.TemplateAt},
                                                            {"template.nhhc", &t.TemplateHHC},
                                                            {"template.nhhp", &t.TemplateHHP},
                                                            {"template_sp.nhtml", &t.TemplateSP}};
  for (const auto& [name, target] : templates) {
    // Cleared first so a failed read leaves an empty template rather than one from an earlier
    // load.
    target->clear();
    const auto hex = ReadWholeFile(folder / name, kMaxSupportFileSize);
    if (!hex) {
      AskMissing(host, name);
      valid = false;
    } else if (!DecodeHexText(*hex, *target)) {
      // A partial decode is discarded, so a template is either whole or empty.
      target->clear();
      WriteLog(std::string("The template ") + name + " is not hexadecimal text.", LogAlways);
      AskMissing(host, name);
      valid = false;
    }
  }

  ColourTables& c = support.Colours;
  const std::pair<const char*, Attributes*> tables[] = {{"ColorTable.txt", &c.ColorTable},
                                                        {"ColorProcTable.txt", &c.ColorProcTable},
                                                        {"ColorSetTable.txt", &c.ColorSetTable},
                                                        {"ColorGlobal.txt", &c.ColorGlobal},
                                                        {"ColorSystem.txt", &c.ColorSystem}};
  for (const auto& [name, table] : tables) {
    // Emptied first for the same reason; a missing table simply leaves words uncoloured.
    table->RemoveAll();
    if (const auto text = ReadWholeFile(folder / name, kMaxSupportFileSize))
      table->SetAttributeString(NormaliseLineEnds(*text));
    else
      AskMissing(host, name);
  }
  return valid;
}

std::vector<std::string> MissingSupportFiles(const std::filesystem::path& folder) {
  static constexpr const char* kInstalled[] = {"template.nhhk",      "template_at.nhtml", "template.nhhc",
                                               "template.nhhp",      "template_sp.nhtml", "ColorTable.txt",
                                               "ColorProcTable.txt", "ColorSetTable.txt", "ColorGlobal.txt",
                                               "ColorSystem.txt",    "stylesheet.css",    "doc.js",
                                               kSiteScriptName,      kSiteStyleName};
  std::vector<std::string> missing;
  for (const char* name : kInstalled) {
    std::error_code ec;
    // A failed status check counts the file as missing.
    if (!std::filesystem::is_regular_file(folder / name, ec)) missing.emplace_back(name);
  }
  return missing;
}

}  // namespace tessary::run
