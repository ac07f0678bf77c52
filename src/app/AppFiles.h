#pragma once
// File access shared by the project file, the history file and the external file list:
// whole-file reads with a size cap, and writes that never leave half a file. Their text is
// decoded as scripts are (DecodeScript): a byte-order mark, else UTF-8, else Windows-1252.
#include <cstdint>
#include <optional>
#include <string>

namespace tessary {

// The whole file, or nothing when it cannot be opened or is larger than maxBytes.
std::optional<std::string> ReadWholeFile(const std::string& path, std::uintmax_t maxBytes);

// Writes content to a temporary file beside path and renames it over path, so that a failure
// leaves the old file as it was. Returns false (and logs) on failure.
bool WriteFileAtomically(const std::string& path, const std::string& content);

}  // namespace tessary
