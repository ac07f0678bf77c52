/*
 * Resolves where the program's files live. The support folder is either fixed by SetSupportFolder
 * or found by searching candidate folders for a marker file. The user's config, data and state
 * folders come from XDG variables, with defaults below the home folder. The executable's path is
 * read from the /proc/self/exe link; when that fails, its folder is empty and its base name falls
 * back to "tessary". The mutex guards only the fixed support folder, and the search runs unlocked
 * on every call.
 */
#include "foundation/FileLocations.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace tessary::inline foundation {

namespace fs = std::filesystem;

namespace {

// A file every complete set of support files holds.
constexpr const char* kSupportMarker = "template_sp.nhtml";

std::mutex g_supportLock;
fs::path g_supportFolder;  // fixed by SetSupportFolder; empty: search

fs::path ExecutablePath() {
  std::error_code ec;
  auto p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : p;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool HoldsSupportFiles(const fs::path& folder) {
  std::error_code ec;
  return !folder.empty() && fs::is_regular_file(folder / kSupportMarker, ec);
}

fs::path HomeFolder() {
  if (const std::string home = Environment("HOME"); !home.empty()) return home;
  // Without $HOME, the account's home from the password database (reentrant: runs use threads).
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  // getpwuid_r can return 0 with found left null when the account has no entry; that case, like an
  // error, falls through to the current folder.
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) return found->pw_dir;
  std::error_code ec;
  return fs::current_path(ec);
}

fs::path XdgFolder(const char* variable, const fs::path& fallbackBelowHome) {
  const fs::path value = Environment(variable);
  // A relative value counts as unset: XDG_STATE_HOME="state" gives $HOME/.local/state/tessary.
  return (value.is_absolute() ? value : HomeFolder() / fallbackBelowHome) / "tessary";
}

}  // namespace

fs::path ExecutableFolder() { return ExecutablePath().parent_path(); }

std::string ProgramBaseName() {
  const auto exe = ExecutablePath();
  return exe.empty() ? "tessary" : exe.stem().string();
}

fs::path FindSupportFolder(const fs::path& executableFolder, const std::string& tessaryHome) {
  const fs::path installed =
      executableFolder.empty() ? fs::path() : (executableFolder / ".." / "share" / "tessary").lexically_normal();
  // With the executable in /opt/x/bin, this checks /opt/x/bin, then /opt/x/share/tessary, then
  // $TESSARY_HOME; the first one holding template_sp.nhtml wins.
  for (const fs::path& candidate : {executableFolder, installed, fs::path(tessaryHome)})
    if (HoldsSupportFiles(candidate)) return candidate;
  // When no candidate holds the files and TESSARY_HOME is empty, this returns the installed
  // location, which is empty when the executable folder could not be told.
  return tessaryHome.empty() ? installed : fs::path(tessaryHome);
}

fs::path SupportFolder() {
  {
    std::lock_guard<std::mutex> guard(g_supportLock);
    if (!g_supportFolder.empty()) return g_supportFolder;
  }
  // The search result is not stored, so each call without a fixed folder searches again.
  return FindSupportFolder(ExecutableFolder(), Environment("TESSARY_HOME"));
}

void SetSupportFolder(const fs::path& folder) {
  std::lock_guard<std::mutex> guard(g_supportLock);
  g_supportFolder = folder;
}

fs::path UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }
fs::path UserDataFolder() { return XdgFolder("XDG_DATA_HOME", fs::path(".local") / "share"); }
fs::path UserStateFolder() { return XdgFolder("XDG_STATE_HOME", fs::path(".local") / "state"); }

}  // namespace tessary::foundation
