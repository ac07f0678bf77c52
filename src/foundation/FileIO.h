#pragma once
// Whole-file reads with a size cap, and writes that never leave half a file: the settings
// store, support files, configuration, project, history and external-list files all use them.
#include <cstdint>
#include <optional>
#include <string>

namespace tessary::inline foundation {

// The whole file, or nothing when it cannot be opened or is larger than maxBytes.
std::optional<std::string> ReadWholeFile(const std::string& path, std::uintmax_t maxBytes);

// Makes every line end CR LF, the record token of the attribute string, so that a colour table,
// configuration or project file saved with Unix line ends still reads one entry per line.
std::string NormaliseLineEnds(const std::string& text);

// Writes content to a temporary file beside path and renames it over path, so that a failure
// leaves the old file as it was. Returns false (and logs) on failure.
bool WriteFileAtomically(const std::string& path, const std::string& content);

}  // namespace tessary::foundation
