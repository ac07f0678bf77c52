/*
 * Checks the machine for the programs, libraries and files the application relies on, keeps the
 * result of each check in a fixed table of rows, and builds the status text that the locate page
 * receives. Run calls each probe through the injected ComponentProbes and passes every result to
 * Report. Report marks the row, appends "&Key=0" or "&Key=1" to StatusText and logs the missing
 * case. LocateUrl reads StatusText as the last Run left it. The remaining members format messages
 * for the user or start the browser opener detached.
 */
#include "app/ComponentCheck.h"

// PCRE2 needs the code unit width defined before its header is included; 8 selects the byte-width
// functions, such as pcre2_config below.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdlib>
#include <filesystem>

#include "app/WizardRules.h"
#include "foundation/ErrorHandler.h"
#include "foundation/FileLocations.h"
#include "foundation/ProcessRunner.h"
#include "foundation/Regex.h"
#include "foundation/Registry.h"
#include "output/Compilation.h"
#include "run/SupportFiles.h"

namespace tessary::inline app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMakerSite = "https://www.morvane.com";
// The browser probe and OpenInBrowser both use this program name, and HelpViewerProgram falls back
// to it.
constexpr const char* kBrowserOpener = "xdg-open";

// A multi-line pattern compiles and matches: the engine the analysis is written in works.
bool RegexEngineWorks(std::string& detail) {
  // Building or testing the pattern may throw; the exception text becomes the detail, so Run logs
  // the library's own reason.
  try {
    // "GO" sits on the middle line and in other case, so the test passes only if both the
    // multi-line and the ignore-case flags take effect.
    if (!Regex("^go$", RxMultiLine | RxIgnoreCase).Test("x\nGO\ny")) {
      detail = "multi-line matching failed";
      return false;
    }
  } catch (const std::exception& e) {
    detail = e.what();
    return false;
  }
  // For a working engine the detail is the library's version text followed by ", JIT" or ", no
  // JIT", depending on whether JIT compilation is built in.
  char version[64] = {};
  pcre2_config(PCRE2_CONFIG_VERSION, version);
  uint32_t jit = 0;
  pcre2_config(PCRE2_CONFIG_JIT, &jit);
  detail = std::string(version) + (jit ? ", JIT" : ", no JIT");
  return true;
}

// Comma-separated, e.g. {"a","b"} gives "a, b"; an empty vector gives "".
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

}  // namespace

// A non-empty value stored under the current user's settings key wins; an absent or empty value
// falls back to xdg-open.
std::string HelpViewerProgram() {
  const auto configured = ReadRegistryValue(RegistryRoot::CurrentUser, "SOFTWARE\\Morvane\\Tessary", "HelpViewer");
  return configured && !configured->empty() ? *configured : kBrowserOpener;
}

ComponentProbes ComponentProbes::Real() {
  ComponentProbes p;
  p.FindProgram = FindOnPath;
  // Either DISPLAY or WAYLAND_DISPLAY being set counts as a window system; neither is opened here.
  p.WindowSystem = [] { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); };
  p.HelpCompilerFolder = [] { return FindHelpCompiler(); };
  p.MissingSupportFiles = [] { return tessary::MissingSupportFiles(SupportFolder()); };
  return p;
}

// Rows stay in display order, and Report finds them by the first field (Key), so Run must pass
// these exact keys. The fourth field is LocateType and the last is Required.
ComponentCheck::ComponentCheck(ComponentProbes probes) : probes_(std::move(probes)) {
  rows_ = {
      {"Common", "Window system", "A graphical desktop session is required for the desktop program", "common", false},
      {"IE", "Web browser", "A web browser is required to locate missing components", "", false},
      {"HHC", "Help compiler (chmcmd)", "chmcmd (package fp-utils) compiles the help files", "hhc", true},
      {"HH", "Help viewer", "A viewer opens the compiled help files", "hh", false},
      {"RegExp", "Regular expressions (PCRE2)", "The PCRE2 library reads the SQL scripts", "regexp", true},
      {"Files", "Support files", "The templates installed with the program are required to build help files", "files",
       true},
  };
}

// Linear search by key; a key that no row has returns the first row.
ComponentRow& ComponentCheck::Row(const std::string& key) {
  for (auto& r : rows_)
    if (r.Key == key) return r;
  return rows_.front();
}

// rowKey picks the row and statusKey names the item in the status text; they differ only for the
// window system ("Common" row, "Display" item).
void ComponentCheck::Report(const std::string& rowKey, const std::string& statusKey, bool present,
                            const std::string& detail, const std::string& missingLog) {
  ComponentRow& row = Row(rowKey);
  row.Missing = !present;
  row.Detail = detail;
  // E.g. a missing help compiler appends "&HHC=1".
  StatusText += "&" + statusKey + "=" + (present ? "0" : "1");
  if (!present) WriteLog(missingLog, LogAlways);
}

bool ComponentCheck::Run(bool refresh) {
  // The order of the Report calls below fixes the order of the items, e.g.
  // "&Refresh=1&IE=0&Display=0&RegExp=0&HH=0&HHC=1&Files=0".
  StatusText = refresh ? "&Refresh=1" : "";

  const std::string browser = probes_.FindProgram(kBrowserOpener);
  // Kept as its own flag as well as in the IE row, which has no LocateType.
  BrowserMissing = browser.empty();
  Report("IE", "IE", !BrowserMissing, BrowserMissing ? "not found: install xdg-utils and a web browser" : browser,
         "Unable to create " + std::string(kBrowserOpener) + ".  Error code is: not found on PATH");

  const bool display = probes_.WindowSystem();
  Report("Common", "Display", display, display ? "available" : "no display: only the command line can run",
         "Unable to create the window system.  Error code is: no display");

  std::string regexDetail;
  const bool regex = RegexEngineWorks(regexDetail);
  Report("RegExp", "RegExp", regex, regexDetail, "User is missing regular expressions.  Error code is: " + regexDetail);

  const std::string viewerName = HelpViewerProgram();
  // A name that contains a slash is used as a path as it stands, without checking that it exists;
  // a bare name is looked up on PATH.
  const std::string viewer = viewerName.find('/') != std::string::npos ? viewerName : probes_.FindProgram(viewerName);
  Report("HH", "HH", !viewer.empty(), viewer.empty() ? viewerName + " not found: the help cannot be opened" : viewer,
         "User can not view HTML Help Files.  Error code is: " + viewerName + " not found");

  const std::string compiler = probes_.HelpCompilerFolder();
  Report(
      "HHC", "HHC", !compiler.empty(),
      compiler.empty() ? "not found: " + HelpCompilerInstallHint() : (fs::path(compiler) / kHelpCompilerName).string(),
      "User can not compile HTML Help Files.  Error code is: chmcmd not found");

  const auto missingFiles = probes_.MissingSupportFiles();
  Report("Files", "Files", missingFiles.empty(),
         missingFiles.empty() ? SupportFolder().string()
                              : "missing in " + SupportFolder().string() + ": " + Joined(missingFiles),
         "Unable to find the support files.  Error code is: missing " + Joined(missingFiles));

  // Every row is read, and Run has just set the Missing flag of each row. AllPresent is only ever
  // set to true here; nothing in this code clears it.
  bool missing = false;
  for (const auto& r : rows_) missing = missing || r.Missing;
  if (!missing) AllPresent = true;
  return missing;
}

// StatusText already begins each item with "&", so it appends directly as further query parameters
// after ComponentType.
std::string ComponentCheck::LocateUrl(const std::string& componentType) const {
  return std::string(kMakerSite) + "/support/components/MissingComponent.asp?App=Tessary&Ver=" + ShortVersion() +
         "&ComponentType=" + componentType + StatusText;
}

std::string ComponentCheck::ContinueWarning() {
  return "If you continue without installing these missing components, errors may occur.";
}

std::string ComponentCheck::BrowserMessage() {
  return "You do not appear to have a web browser installed on this system.\r\n\r\n"
         "Please install one (for example the package chromium or firefox-esr) and make sure xdg-open opens it.";
}

std::string ComponentCheck::BrowserFailedMessage(const std::string& url, const std::string& reason) {
  return "The web browser could not be started (" + reason + ").\r\n\r\nThe page about the missing component is " + url;
}

std::string ComponentCheck::OpenInBrowser(const std::string& url) const {
  const ProcessResult run = CurrentProcessRunner().StartDetached({kBrowserOpener, url});
  // Only whether the runner started the process decides the result; the runner's error text is
  // passed on unchanged.
  return run.Started ? "" : run.ErrorText;
}

}  // namespace tessary::app
