#pragma once
// File access shared by the project file, the history file and the external file list:
// whole-file reads with a size cap, text decoding, and writes that never leave half a file.
#include <cstdint>
#include <optional>
#include <string>

namespace tessary {

// The whole file, or nothing when it cannot be opened or is larger than maxBytes.
std::optional<std::string> ReadWholeFile(const std::string& path, std::uintmax_t maxBytes);

// Writes content to a temporary file beside path and renames it over path, so that a failure
// leaves the old file as it was. Returns false (and logs) on failure.
bool WriteFileAtomically(const std::string& path, const std::string& content);

bool IsValidUtf8(const std::string& text);
// Text read from a file: UTF-8 as it is (a byte-order mark dropped), anything else taken as
// Windows-1252 and converted to UTF-8.
std::string DecodeText(const std::string& bytes);

}  // namespace tessary
