#pragma once
// Whole-file reads with a size cap, and writes that never leave half a file: the settings
// store, support files, configuration, project, history and external-list files all use them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary::inline foundation {

// The whole file, or nothing when it cannot be opened or is larger than maxBytes.
std::optional<std::string> ReadWholeFile(const std::string& path, std::uintmax_t maxBytes);

// Makes every line end CR LF, the record token of the attribute string, so that a colour table,
// configuration or project file saved with Unix line ends still reads one entry per line.
std::string NormaliseLineEnds(const std::string& text);

// The names of the temporary files that ReplaceFile writes begin with this; one left behind by a
// run that was killed is stale once no run holds the folder.
inline constexpr const char* kTemporaryFilePrefix = ".tessary-tmp-";

// Writes content to a new temporary file beside path and renames it over path: a hard link to the
// old file elsewhere keeps the old content, a full disk or a kill leaves the old file whole, and
// no reader sees half a file. Returns the system's reason on failure (the old file is untouched
// and the temporary file gone), else empty.
std::string ReplaceFile(const std::string& path, std::string_view content);
// Renames a finished temporary file over path; the system's reason on failure, else empty.
std::string MoveIntoPlace(const std::string& temporary, const std::string& path);
// A new, empty temporary file in folder (see kTemporaryFilePrefix), its name ending with suffix
// (a program may tell files by their extension); its path, or empty when it cannot be made (errno
// says why).
std::string NewTemporaryFile(const std::string& folder, const std::string& suffix = {});
// Deletes the temporary files left in folder by runs that were killed; call it only while no
// other run can be writing there.
void RemoveStaleTemporaryFiles(const std::string& folder);

// ReplaceFile that logs a failure and returns false.
bool WriteFileAtomically(const std::string& path, const std::string& content);

}  // namespace tessary::foundation
