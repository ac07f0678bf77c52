#pragma once
// Where the program's files are. Read-only support files (templates, colour tables, stylesheet,
// script, the program's help) come with the program; writable state lives in the user's folders
// and never beside the executable, which is read-only once installed.
#include <filesystem>
#include <string>

namespace tessary::inline foundation {

// The folder of the running executable (empty when it cannot be told).
std::filesystem::path ExecutableFolder();
// The executable's base name ("tessary"), which names the log file.
std::string ProgramBaseName();

// The support folder: beside the executable (a build tree), else ../share/tessary relative to it
// (an installed prefix, wherever it was moved), else $TESSARY_HOME.
std::filesystem::path SupportFolder();
// The search itself: the first candidate that holds the support files. When none does, the folder
// where they were expected: tessaryHome when given, else the installed location.
std::filesystem::path FindSupportFolder(const std::filesystem::path& executableFolder, const std::string& tessaryHome);
// Fixes the support folder for the rest of the process (tests); an empty path restores the search.
void SetSupportFolder(const std::filesystem::path& folder);

// The user's folders, each with a "tessary" folder inside (made when first written to). An
// XDG variable that is unset or not an absolute path counts as missing, as the XDG rules say.
// $XDG_CONFIG_HOME/tessary, default ~/.config/tessary: the user settings.
std::filesystem::path UserConfigFolder();
// $XDG_DATA_HOME/tessary, default ~/.local/share/tessary: the recent-projects file.
std::filesystem::path UserDataFolder();
// $XDG_STATE_HOME/tessary, default ~/.local/state/tessary: the run log.
std::filesystem::path UserStateFolder();

}  // namespace tessary::foundation
