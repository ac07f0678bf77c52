#pragma once
// The check of installed components at program start: probes what this build relies on (a web
// browser for "Locate", the window system, the help compiler and a viewer, the regular
// expression engine, the installed support files), keeps the status text "&Key=digit..." that
// "Locate" sends, and says which rows of the status table are missing.
#include <functional>
#include <string>
#include <vector>

namespace tessary {

// What the probes ask of the machine; tests replace it.
struct ComponentProbes {
  // The folder of a program on PATH, or "" when there is none.
  std::function<std::string(const std::string& program)> FindProgram;
  // The window system could be opened (the desktop program answers this itself).
  std::function<bool()> WindowSystem;
  // The help compiler's folder, found through the settings store or PATH ("" when none).
  std::function<std::string()> HelpCompilerFolder;
  // The support files the generator loads are beside the program.
  std::function<bool()> SupportFilesPresent;
  static ComponentProbes Real();
};

struct ComponentRow {
  std::string Key;      // names the row's controls (lblMissing<Key> ...)
  std::string Label;
  std::string ToolTip;
  std::string LocateType;  // what "Locate" reports; empty for the browser row (own message)
  bool Missing = false;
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
  // "Continue" while something is missing: the warning text and its log line.
  static std::string ContinueWarning();
  static std::string BrowserMessage();
  // Opens the address in the browser (argument vector, no shell); false when it could not start.
  bool OpenInBrowser(const std::string& url) const;

 private:
  void Append(const std::string& key, int digit);
  ComponentProbes probes_;
  std::vector<ComponentRow> rows_;
};

}  // namespace tessary
