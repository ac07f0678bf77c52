#include "model/RunOptions.h"

#include "foundation/VbText.h"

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
  // The compiled file must not take the name of a page, a site file or a help project file of the
  // same run: the compiler would write over it. Those are the names with these extensions.
  static constexpr const char* kOwnExtensions[] = {".html", ".htm", ".js", ".css", ".svg", ".md",
                                                   ".json", ".hhp", ".hhc", ".hhk", ".tessary"};
  const std::string lower = vb::LCase(name);
  for (const char* extension : kOwnExtensions) {
    const std::string ending(extension);
    if (lower.size() >= ending.size() && lower.compare(lower.size() - ending.size(), ending.size(), ending) == 0)
      return "the help file may not take the name of a file the run writes beside it (" + ending + ")";
  }
  return {};
}

void RunOptions::SetOutputFileName(const std::string& name) {
  auto names = OutputNamesFor(name);
  ProjectName = std::move(names.ProjectName);
  HelpFileName = std::move(names.HelpFileName);
}

}  // namespace tessary::model
