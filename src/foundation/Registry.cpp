#include "foundation/Registry.h"

namespace tessary {

std::optional<std::string> ReadRegistryValue(RegistryRoot, const std::string&, const std::string&) { return {}; }
void WriteRegistryValue(RegistryRoot, const std::string&, const std::string&, const std::string&, RegistryType) {}
void CreateRegistryKey(RegistryRoot, const std::string&) {}
bool IsValidKeyPath(const std::string& keyPath) {
  return !keyPath.empty() && keyPath.front() != '\\' && keyPath.back() != '\\' &&
         keyPath.find("\\\\") == std::string::npos;
}
std::string RegistryFilePath(RegistryRoot) { return {}; }

}  // namespace tessary
