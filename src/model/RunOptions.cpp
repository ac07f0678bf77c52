#include "model/RunOptions.h"

namespace tessary {

OutputNames OutputNamesFor(const std::string& name) {
  if (name.empty()) return {"Project", "Project.chm"};
  if (const auto dot = name.find('.'); dot != std::string::npos) return {name.substr(0, dot), name};
  return {name, name + ".chm"};
}

void RunOptions::SetOutputFileName(const std::string& name) {
  auto names = OutputNamesFor(name);
  ProjectName = std::move(names.ProjectName);
  HelpFileName = std::move(names.HelpFileName);
}

}  // namespace tessary
