/*
 * Finds the running executable through the /proc/self/exe link, and from it gives the program's
 * folder ($TESSARY_HOME wins when set and non-empty) and its base name.
 */
#include "foundation/ProgramFolder.h"

#include <cstdlib>

namespace tessary {

static std::filesystem::path ExecutablePath() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p;
}

std::filesystem::path ProgramFolder() {
  if (const char* home = std::getenv("TESSARY_HOME"); home && *home) return home;
  const auto exe = ExecutablePath();
  return exe.empty() ? std::filesystem::current_path() : exe.parent_path();
}

std::string ProgramBaseName() {
  const auto exe = ExecutablePath();
  // The stem drops any extension, so "tessary.bin" gives "tessary".
  return exe.empty() ? "tessary" : exe.stem().string();
}

}  // namespace tessary
