#pragma once
// A project built by the tessary command into a fresh folder, with its catalogue from analyze: what
// the site tests read, check and open in the browser.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace tessary::test {

struct Project {
  std::filesystem::path Source;
  std::string Name;
  std::vector<std::string> Options;  // for build and analyze alike
};

class BuiltSite {
 public:
  // Builds with --include-source --colorize and the project's options.
  explicit BuiltSite(const Project& project);

  std::filesystem::path Site() const { return dir_ / "site"; }
  std::string Read(const std::string& file) const { return ReadFile(Site() / file); }

  bool Ok = false;
  std::string Messages;      // what the build printed
  nlohmann::json Catalogue;  // the procedures
  nlohmann::json All;        // the whole catalogue, by kind
  nlohmann::json Named =
      nlohmann::json::array();  // every object with a page: procedures, functions, views, tables, ...

 private:
  TempDir dir_;
  ScopedEnvironment environment_;
};

}  // namespace tessary::test
