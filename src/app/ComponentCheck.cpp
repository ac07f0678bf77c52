#include "app/ComponentCheck.h"

#include <cstdlib>
#include <filesystem>

#include "app/WizardRules.h"
#include "foundation/ErrorHandler.h"
#include "foundation/ProgramFolder.h"
#include "foundation/Regex.h"
#include "output/Compilation.h"
#include "output/ProcessRunner.h"

namespace tessary {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMakerSite = "https://www.morvane.com";
constexpr const char* kBrowserOpener = "xdg-open";
// Programs that show a compiled help file when no desktop handler is registered.
constexpr const char* kHelpViewers[] = {"xdg-open", "xchm", "kchmviewer"};
constexpr const char* kSupportFiles[] = {"template.nhhk", "template_at.nhtml", "template.nhhc", "template.nhhp",
                                         "template_sp.nhtml"};

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string list = path;
  size_t from = 0;
  while (from <= list.size()) {
    const size_t to = std::min(list.find(':', from), list.size());
    const fs::path dir = list.substr(from, to - from);
    std::error_code ec;
    const fs::path candidate = dir / program;
    if (!dir.empty() && fs::is_regular_file(candidate, ec) &&
        (fs::status(candidate, ec).permissions() & fs::perms::others_exec) != fs::perms::none)
      return dir.string();
    from = to + 1;
  }
  return {};
}

bool RegexEngineWorks(std::string& why) {
  try {
    return Regex("^go$", RxMultiLine | RxIgnoreCase).Test("x\nGO\ny");
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
}

}  // namespace

ComponentProbes ComponentProbes::Real() {
  ComponentProbes p;
  p.FindProgram = FindOnPath;
  p.WindowSystem = [] { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM"); };
  p.HelpCompilerFolder = [] { return FindHelpCompiler(); };
  p.SupportFilesPresent = [] {
    std::error_code ec;
    for (const char* name : kSupportFiles)
      if (!fs::is_regular_file(ProgramFolder() / name, ec)) return false;
    return true;
  };
  return p;
}

ComponentCheck::ComponentCheck(ComponentProbes probes) : probes_(std::move(probes)) {
  rows_ = {
      {"Common", "Window system", "A graphical desktop session is required for this application", "common"},
      {"IE", "Web browser", "A web browser is required to locate missing components", ""},
      {"HH", "HTML Help compiler and viewer", "chmcmd (package fp-utils) compiles the help files; a viewer shows them", "hh"},
      {"RegExp", "Regular expressions (PCRE2)", "The PCRE2 library reads the SQL scripts", "regexp"},
      {"Files", "Tessary support files", "The templates installed beside the program are required to build help files", "files"},
  };
}

void ComponentCheck::Append(const std::string& key, int digit) { StatusText += "&" + key + "=" + std::to_string(digit); }

bool ComponentCheck::Run(bool refresh) {
  StatusText = refresh ? "&Refresh=1" : "";
  for (auto& row : rows_) row.Missing = false;
  auto row = [this](const char* key) -> ComponentRow& {
    for (auto& r : rows_)
      if (r.Key == key) return r;
    return rows_.front();
  };

  BrowserMissing = probes_.FindProgram(kBrowserOpener).empty();
  if (BrowserMissing) WriteLog("Unable to create " + std::string(kBrowserOpener) + ".  Error code is: not found on PATH", LogAlways);
  Append("IE", BrowserMissing ? 1 : 0);
  row("IE").Missing = BrowserMissing;

  const bool display = probes_.WindowSystem();
  if (!display) WriteLog("Unable to create the window system.  Error code is: no display", LogAlways);
  Append("Display", display ? 0 : 1);
  row("Common").Missing = !display;

  std::string why;
  const bool regex = RegexEngineWorks(why);
  if (!regex) WriteLog("User is missing regular expressions.  Error code is: " + why, LogAlways);
  Append("RegExp", regex ? 0 : 1);
  row("RegExp").Missing = !regex;

  bool viewer = false;
  for (const char* program : kHelpViewers) viewer = viewer || !probes_.FindProgram(program).empty();
  if (!viewer) WriteLog("User can not view HTML Help Files.  Error code is: no viewer on PATH", LogAlways);
  Append("HH", viewer ? 0 : 1);
  const bool compiler = !probes_.HelpCompilerFolder().empty();
  Append("HHC", compiler ? 0 : 1);
  row("HH").Missing = !viewer || !compiler;

  const bool files = probes_.SupportFilesPresent();
  if (!files) WriteLog("Unable to create the support files.  Error code is: missing beside the program", LogAlways);
  Append("Files", files ? 0 : 1);
  row("Files").Missing = !files;

  bool missing = false;
  for (const auto& r : rows_) missing = missing || r.Missing;
  if (!missing) AllPresent = true;
  return missing;
}

std::string ComponentCheck::LocateUrl(const std::string& componentType) const {
  return std::string(kMakerSite) + "/support/components/MissingComponent.asp?App=Tessary&Ver=" + ShortVersion() +
         "&ComponentType=" + componentType + StatusText;
}

std::string ComponentCheck::ContinueWarning() {
  return "If you continue without installing these missing components, errors may occur.";
}

std::string ComponentCheck::BrowserMessage() {
  return "You do not appear to have a recent version of Internet Explorer installed on this system.\r\n\r\n"
         "Please install a web browser (for example the package chromium or firefox-esr) and make sure xdg-open "
         "opens it.";
}

bool ComponentCheck::OpenInBrowser(const std::string& url) const {
  return CurrentProcessRunner().StartDetached({kBrowserOpener, url}).Started;
}

}  // namespace tessary
