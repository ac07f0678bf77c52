#pragma once
// The settings store: one JSON file per root, written atomically (temp file + rename).
//   HKEY_CURRENT_USER   $XDG_CONFIG_HOME/tessary/settings.json (default ~/.config/tessary/)
//   HKEY_LOCAL_MACHINE  $TESSARY_MACHINE_CONFIG/settings.json (default /etc/tessary/)
//   HKEY_CLASSES_ROOT   $TESSARY_MACHINE_CONFIG/classes.json, read only, may be absent
// A file maps backslash-separated key paths to objects of values; key paths and value names
// compare without regard to case, as the registry's do. A value is a string, a 32-bit number
// or (read only) an array of byte values. The folders are looked up at every call, so a
// changed environment takes effect at once.
#include <cstdint>
#include <optional>
#include <string>

namespace tessary::inline foundation {

enum class RegistryRoot { CurrentUser, LocalMachine, ClassesRoot };
enum class RegistryType { String, Number };

// Nothing when the key path is invalid, the key or value is missing, or the value is longer
// than 1,024 bytes; a number comes back as its decimal text; a value of another type as "".
std::optional<std::string> ReadRegistryValue(RegistryRoot root, const std::string& keyPath,
                                             const std::string& valueName);
// Creates the key and writes the value; failures are logged, never raised. A Number value is
// decimal text, or True / False (-1 / 0); text that is no 32-bit number writes nothing.
void WriteRegistryValue(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                        const std::string& value, RegistryType type);
void CreateRegistryKey(RegistryRoot root, const std::string& keyPath);
bool IsValidKeyPath(const std::string& keyPath);

// The file that holds a root (for messages and tests).
std::string RegistryFilePath(RegistryRoot root);

// Reads the trace-level mask (HKEY_LOCAL_MACHINE "SOFTWARE\Morvane\Tessary", "ErrorLevel") into
// the run log's ErrorLevel and returns it; missing or unreadable gives 0.
int32_t LoadErrorLevel();

}  // namespace tessary::foundation
