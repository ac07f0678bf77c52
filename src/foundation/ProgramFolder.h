#pragma once
// Where the program's support files, log and recent-projects file live: the folder of the
// running executable, or $TESSARY_HOME when it is set.
#include <filesystem>
#include <string>

namespace tessary {

std::filesystem::path ProgramFolder();
// The executable's base name ("tessary"), which names the log file.
std::string ProgramBaseName();

}  // namespace tessary
