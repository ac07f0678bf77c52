#pragma once
// Reading the support files installed with the program (templates, colour tables).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/UserInterface.h"
#include "output/PageParts.h"
#include "sqltext/SqlColoring.h"

namespace tessary::inline run {

// The support files a run loads when it begins.
struct SupportFiles {
  PageTemplates Templates;
  ColourTables Colours;
};

// Loads the templates and colour tables of folder. Each missing (or unreadable) file is reported
// to the host; false when a template is missing, which a run cannot do without (a missing colour
// table only leaves words uncoloured). A folder that does not exist raises error 1001.
bool LoadSupportFiles(const std::filesystem::path& folder, UserInterface& host, SupportFiles& support);

// Support and configuration files are small; anything larger is not one of them.
inline constexpr std::uintmax_t kMaxSupportFileSize = 64u << 20;

// Turns the hexadecimal form of a template ("3C703E") back into its text ("<p>"). Line breaks
// between the pairs are ignored; false when a character is not a hex digit or a pair is incomplete.
bool DecodeHexText(const std::string& hex, std::string& text);

// The installed support files that are missing from folder (empty when all are there).
std::vector<std::string> MissingSupportFiles(const std::filesystem::path& folder);

}  // namespace tessary::run
