#pragma once
// The settings store: one JSON file per root, written atomically. Key paths are
// backslash-separated as the Windows registry's are; values are strings or 32-bit numbers.
#include <cstdint>
#include <optional>
#include <string>

namespace tessary {

enum class RegistryRoot { CurrentUser, LocalMachine, ClassesRoot };
enum class RegistryType { String, Number };

// Nothing when the key path is invalid, the key or value is missing, or the value is longer
// than 1,024 bytes; a number comes back as its decimal text.
std::optional<std::string> ReadRegistryValue(RegistryRoot root, const std::string& keyPath,
                                             const std::string& valueName);
// Creates the key and writes the value; failures are logged, never raised.
void WriteRegistryValue(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                        const std::string& value, RegistryType type);
void CreateRegistryKey(RegistryRoot root, const std::string& keyPath);
bool IsValidKeyPath(const std::string& keyPath);

// The file that holds a root (for messages and tests).
std::string RegistryFilePath(RegistryRoot root);

}  // namespace tessary
