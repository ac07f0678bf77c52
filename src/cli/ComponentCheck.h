#pragma once
// `tessary check`: the installed-component check as a text table, with where the settings and
// the run log live.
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

}  // namespace tessary::cli
