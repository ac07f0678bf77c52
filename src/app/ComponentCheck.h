#pragma once
// The check of installed components: probes what this build relies on (a web browser for
// "Locate", the window system, the help compiler and a viewer, the regular-expression engine,
// the installed support files), keeps the status text "&Key=digit..." that "Locate" sends, and
// says which rows of the status table are missing. The desktop program shows it at start;
// `tessary check` prints it.
#include <functional>
#include <string>
#include <vector>

namespace tessary::inline app {

// What the probes ask of the machine; tests replace it.
struct ComponentProbes {
  // The full path of a program on PATH, or "" when there is none.
  std::function<std::string(const std::string& program)> FindProgram;
  // The window system could be opened (the desktop program answers this itself).
  std::function<bool()> WindowSystem;
  // The help compiler's folder, found through the settings store or PATH ("" when none).
  std::function<std::string()> HelpCompilerFolder;
  // The support files missing from the support folder.
  std::function<std::vector<std::string>()> MissingSupportFiles;
  static ComponentProbes Real();
};

struct ComponentRow {
  std::string Key;  // names the row's controls (lblMissing<Key> ...)
  std::string Label;
  std::string ToolTip;
  std::string LocateType;  // what "Locate" reports; empty for the browser row (own message)
  bool Required = false;   // no help file can be built without it
  bool Missing = false;
  std::string Detail{};  // where it was found, or what to install (the probes fill it)
};

class ComponentCheck {
 public:
  explicit ComponentCheck(ComponentProbes probes = ComponentProbes::Real());

  // Runs every probe; true when something is missing. Refresh starts the status text anew with
  // "&Refresh=1"; the first check starts it empty.
  bool Run(bool refresh = false);

  bool AllPresent = false;
  bool BrowserMissing = false;
  std::string StatusText;
  const std::vector<ComponentRow>& Rows() const { return rows_; }

  // The address "Locate" opens for a component type.
  std::string LocateUrl(const std::string& componentType) const;
  // "Continue" while something is missing: the warning the user sees.
  static std::string ContinueWarning();
  static std::string BrowserMessage();
  // The browser was found but did not start: the address, to open by hand, and the reason.
  static std::string BrowserFailedMessage(const std::string& url, const std::string& reason);
  // Opens the address in the browser (argument vector, no shell); "" when it started, else why not.
  std::string OpenInBrowser(const std::string& url) const;

 private:
  ComponentRow& Row(const std::string& key);
  // Marks the row, appends its status item and logs the missing text.
  void Report(const std::string& rowKey, const std::string& statusKey, bool present, const std::string& detail,
              const std::string& missingLog);
  ComponentProbes probes_;
  std::vector<ComponentRow> rows_;
};

// The help viewer the run opens the compiled file with: the "HelpViewer" setting, else xdg-open.
std::string HelpViewerProgram();

}  // namespace tessary::app
