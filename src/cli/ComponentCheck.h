#pragma once
// `tessary check`: what a run needs from the machine, as a text table.
#include <ostream>
#include <string>
#include <vector>

namespace tessary::cli {

struct ComponentStatus {
  std::string Name;
  bool Present = false;
  bool Required = false;  // a build cannot succeed without it
  std::string Detail;
};

std::vector<ComponentStatus> CheckComponents();
// Prints the table; returns 0 when every required component is present, else 1.
int PrintComponentTable(const std::vector<ComponentStatus>& components, std::ostream& out);

// The full path of an executable found on PATH, or "".
std::string FindOnPath(const std::string& name);

}  // namespace tessary::cli
