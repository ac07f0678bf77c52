#pragma once
// Reading the support files installed with the program (templates, colour tables).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tessary {

// Support and configuration files are small; anything larger is not one of them.
inline constexpr std::uintmax_t kMaxSupportFileSize = 64u << 20;

// Turns the hexadecimal form of a template ("3C703E") back into its text ("<p>"). Line breaks
// between the pairs are ignored; false when a character is not a hex digit or a pair is incomplete.
bool DecodeHexText(const std::string& hex, std::string& text);

// Makes every line end CR LF, the record token of the attribute string, so a colour table saved
// with Unix line ends still loads one entry per line.
std::string NormaliseLineEnds(const std::string& text);

// The installed support files that are missing from the support folder (empty when all are there).
std::vector<std::string> MissingSupportFiles();

}  // namespace tessary
