#include "cli/ComponentCheck.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iomanip>

#include "foundation/ErrorHandler.h"
#include "foundation/ProgramFolder.h"
#include "foundation/Registry.h"
#include "foundation/VbText.h"
#include "output/Compilation.h"

namespace tessary::cli {

namespace fs = std::filesystem;

namespace {

// The files a run loads from the program folder.
const char* const kSupportFiles[] = {"template.nhhk",  "template_at.nhtml", "template.nhhc",
                                     "template.nhhp",  "template_sp.nhtml", "ColorTable.txt",
                                     "ColorProcTable.txt", "ColorSetTable.txt", "ColorGlobal.txt",
                                     "ColorSystem.txt", "stylesheet.css",    "doc.js"};

ComponentStatus HelpCompiler() {
  const std::string folder = FindHelpCompiler();
  if (folder.empty()) return {"Help compiler (chmcmd)", false, true, "not found: install fp-utils"};
  return {"Help compiler (chmcmd)", true, true, (fs::path(folder) / kHelpCompilerName).string()};
}

ComponentStatus HelpViewer() {
  const auto configured = ReadRegistryValue(RegistryRoot::CurrentUser, "SOFTWARE\\Morvane\\Tessary", "HelpViewer");
  const std::string name = configured && !configured->empty() ? *configured : "xdg-open";
  const std::string path = name.find('/') != std::string::npos ? name : FindOnPath(name);
  std::error_code ec;
  const bool present = !path.empty() && fs::exists(path, ec);
  return {"Help viewer (" + name + ")", present, false, present ? path : "not found: --launch cannot open the help"};
}

ComponentStatus RegularExpressions() {
  char version[64] = {};
  pcre2_config(PCRE2_CONFIG_VERSION, version);
  uint32_t jit = 0;
  pcre2_config(PCRE2_CONFIG_JIT, &jit);
  return {"Regular expressions (PCRE2)", true, true, std::string(version) + (jit ? ", JIT" : ", no JIT")};
}

ComponentStatus SupportFiles() {
  const fs::path folder = ProgramFolder();
  std::string missing;
  for (const char* name : kSupportFiles) {
    std::error_code ec;
    if (!fs::is_regular_file(folder / name, ec)) missing += (missing.empty() ? "" : ", ") + std::string(name);
  }
  if (missing.empty()) return {"Support files", true, true, folder.string()};
  return {"Support files", false, true, "missing in " + folder.string() + ": " + missing};
}

ComponentStatus SettingsFile(const std::string& name, RegistryRoot root) {
  const std::string path = RegistryFilePath(root);
  std::error_code ec;
  return {name, true, false, path + (fs::exists(path, ec) ? "" : " (not written yet)")};
}

}  // namespace

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  for (const auto& dir : vb::Split(path, ":")) {
    const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
    std::error_code ec;
    if (::access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate, ec)) return candidate.string();
  }
  return {};
}

std::vector<ComponentStatus> CheckComponents() {
  return {HelpCompiler(),
          HelpViewer(),
          RegularExpressions(),
          SupportFiles(),
          SettingsFile("User settings", RegistryRoot::CurrentUser),
          SettingsFile("Machine settings", RegistryRoot::LocalMachine),
          {"Run log", true, false, LogFilePath()}};
}

int PrintComponentTable(const std::vector<ComponentStatus>& components, std::ostream& out) {
  size_t width = 9;
  for (const auto& c : components) width = std::max(width, c.Name.size());
  out << std::left << std::setw(static_cast<int>(width)) << "Component" << "  Status   Detail\n";
  int status = 0;
  for (const auto& c : components) {
    const char* state = c.Present ? "ok     " : c.Required ? "MISSING" : "absent ";
    if (!c.Present && c.Required) status = 1;
    out << std::left << std::setw(static_cast<int>(width)) << c.Name << "  " << state << "  " << c.Detail << "\n";
  }
  return status;
}

}  // namespace tessary::cli
