#pragma once
// Where the help compiler (chmcmd) lives: looked up once per process, in the settings store and
// then on PATH, and kept for every later run.
#include <string>

namespace tessary {

inline constexpr const char* kHelpCompilerName = "chmcmd";

// Looks the compiler up, logs each source that fails, and remembers the folder (empty: none).
std::string FindHelpCompiler();
// The folder found by FindHelpCompiler; looks it up on first use.
std::string HelpCompilerFolder();
// For the component check and tests: fixes the folder (empty: no compiler).
void SetHelpCompilerFolder(const std::string& folder);
// How to install the compiler on this system ("sudo apt install fp-utils").
std::string HelpCompilerInstallHint();

}  // namespace tessary
