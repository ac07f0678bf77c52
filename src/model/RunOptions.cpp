#include "model/RunOptions.h"

namespace tessary::inline model {

OutputNames OutputNamesFor(const std::string& name) {
  if (name.empty()) return {"Project", "Project.chm"};
  if (const auto dot = name.find('.'); dot != std::string::npos) return {name.substr(0, dot), name};
  return {name, name + ".chm"};
}

std::string OutputFileNameProblem(const std::string& name) {
  if (name.find_first_of("/\\") != std::string::npos) return "a file name is expected, not a path";
  if (name.find("..") != std::string::npos) return "a file name may not hold \"..\"";
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f')
      return "a file name may not hold a line break or another control character";
  }
  if (!name.empty() && name[0] == '.') return "a file name must not begin with a dot";
  return {};
}

void RunOptions::SetOutputFileName(const std::string& name) {
  auto names = OutputNamesFor(name);
  ProjectName = std::move(names.ProjectName);
  HelpFileName = std::move(names.HelpFileName);
}

}  // namespace tessary::model
