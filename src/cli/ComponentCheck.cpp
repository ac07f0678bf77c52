/*
 * Gathers the rows for `tessary check` and prints them as an aligned text table. Rows from the
 * application's component check come first, followed by the user and machine settings files, the
 * run log and the recent projects file, all shown as present and not required. Only a required
 * component that is missing makes the exit status 1.
 */
#include "cli/ComponentCheck.h"

#include <filesystem>
#include <iomanip>

#include "app/ComponentCheck.h"
#include "app/RecentProjects.h"
#include "foundation/ErrorHandler.h"
#include "foundation/Registry.h"

namespace tessary::cli {

namespace fs = std::filesystem;

namespace {

// The detail adds "(not written yet)" when the settings file does not exist; an error from exists
// counts as not existing.
ComponentStatus SettingsFile(const std::string& name, RegistryRoot root) {
  const std::string path = RegistryFilePath(root);
  std::error_code ec;
  return {name, true, false, path + (fs::exists(path, ec) ? "" : " (not written yet)")};
}

}  // namespace

std::vector<ComponentStatus> CheckComponents() {
  ComponentCheck check;
  check.Run();
  std::vector<ComponentStatus> table;
  for (const auto& row : check.Rows()) table.push_back({row.Label, !row.Missing, row.Required, row.Detail});
  table.push_back(SettingsFile("User settings", RegistryRoot::CurrentUser));
  table.push_back(SettingsFile("Machine settings", RegistryRoot::LocalMachine));
  table.push_back({"Run log", true, false, LogFilePath()});
  table.push_back({"Recent projects", true, false, HistoryFilePath()});
  return table;
}

int PrintComponentTable(const std::vector<ComponentStatus>& components, std::ostream& out) {
  // Starts at 9, the length of "Component", so the header fits even when every name is shorter.
  size_t width = 9;
  for (const auto& c : components) width = std::max(width, c.Name.size());
  out << std::left << std::setw(static_cast<int>(width)) << "Component"
      << "  Status   Detail\n";
  int status = 0;
  for (const auto& c : components) {
    // Each state is seven characters wide so that the Detail column lines up.
    const char* state = c.Present ? "ok     " : c.Required ? "MISSING" : "absent ";
    // A missing optional component shows as "absent" without changing the status.
    if (!c.Present && c.Required) status = 1;
    out << std::left << std::setw(static_cast<int>(width)) << c.Name << "  " << state << "  " << c.Detail << "\n";
  }
  return status;
}

}  // namespace tessary::cli
