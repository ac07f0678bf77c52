/*
 * Keeps registry-style settings in JSON files: the current user's settings.json under
 * UserConfigFolder, and the machine's settings.json and classes.json under /etc/tessary or
 * $TESSARY_MACHINE_CONFIG. Each read and each write loads the whole file again, so there is no
 * cached state to keep in step. A write changes the loaded document and saves it with
 * WriteFileAtomically. A damaged file reads as empty and is logged once. It is copied aside before
 * it is written over, and an unreadable one is never written over. Reads return nullopt on any
 * failure; write failures are logged, not thrown.
 */
#include "foundation/Registry.h"

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "foundation/ErrorHandler.h"
#include "foundation/FileIO.h"
#include "foundation/FileLocations.h"
#include "foundation/VbText.h"

namespace tessary::inline foundation {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The registry reads into a buffer of this size; a longer value reads as missing.
constexpr size_t kValueBufferSize = 1024;

// Missing and Valid may be written over, a Corrupt file is copied aside first, and an Unreadable
// one stops the write in SaveDocument.
enum class FileState { Missing, Valid, Corrupt, Unreadable };

struct Document {
  json Data = json::object();
  FileState State = FileState::Missing;
  std::string Problem;
};

// An empty variable counts as unset.
fs::path EnvFolder(const char* name, const fs::path& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? fs::path(value) : fallback;
}

fs::path MachineFolder() { return EnvFolder("TESSARY_MACHINE_CONFIG", "/etc/tessary"); }

// Any root other than the two named ones falls out of the switch to classes.json.
fs::path RootFile(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::CurrentUser:
      return UserConfigFolder() / "settings.json";
    case RegistryRoot::LocalMachine:
      return MachineFolder() / "settings.json";
    case RegistryRoot::ClassesRoot:
      break;
  }
  return MachineFolder() / "classes.json";
}

// A damaged file is reported once per process, not at every read of a setting.
void ReportProblem(const fs::path& file, const std::string& problem) {
  static std::mutex lock;
  static std::set<std::string> reported;
  std::lock_guard<std::mutex> guard(lock);
  if (!reported.insert(file.string() + "\n" + problem).second) return;
  WriteLog("Settings file [" + file.string() + "] " + problem + "; its settings are read as empty.", LogAlways);
}

// A missing file gives an empty Missing document with no log entry. A JSON text that is not an
// object, such as an array, is Corrupt too.
Document LoadDocument(const fs::path& file) {
  Document doc;
  std::error_code ec;
  if (!fs::exists(file, ec)) return doc;
  std::ifstream in(file, std::ios::binary);
  const std::string text = in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
  if (!in.is_open() || in.bad()) {
    doc.State = FileState::Unreadable;
    doc.Problem = "cannot be read";
  } else if (vb::Trim(text).empty()) {
    doc.State = FileState::Valid;  // an empty file holds nothing that could be lost
    return doc;
  } else if (json parsed = json::parse(text, nullptr, false); parsed.is_object()) {
    doc.Data = std::move(parsed);
    doc.State = FileState::Valid;
    return doc;
  } else {
    doc.State = FileState::Corrupt;
    doc.Problem = "is not a settings file (not a JSON object)";
  }
  ReportProblem(file, doc.Problem);
  return doc;
}

// Keys and value names compare without regard to case; the first spelling written is kept.
template <typename Json>
auto FindNoCase(Json& object, const std::string& name) -> decltype(&object.begin().value()) {
  if (!object.is_object()) return nullptr;
  for (auto it = object.begin(); it != object.end(); ++it)
    if (vb::EqualsNoCase(it.key(), name)) return &it.value();
  return nullptr;
}

// Throws. Callers that write catch it in TrapWriteFailure and log it; ReadRegistryValue turns it
// into nullopt.
[[noreturn]] void Fail(const std::string& description) {
  throw TessaryError(ErrInvalidArgument, "modRegistry", description);
}

// A damaged file is never written over blindly: its bytes are kept beside it first.
void KeepCorruptCopy(const fs::path& file) {
  // Counts up the suffix (-1, -2, …) until the name is free, since two copies made in the same
  // second would otherwise share one timestamped name.
  fs::path copy;
  for (int n = 0;; ++n) {
    copy = file.string() + ".corrupt-" + FormatLocalTime(std::time(nullptr), "%Y%m%d-%H%M%S") +
           (n ? "-" + std::to_string(n) : "");
    std::error_code ec;
    if (!fs::exists(copy, ec)) break;
  }
  std::error_code ec;
  // A failed copy throws, so the damaged file is never written over without its copy.
  if (!fs::copy_file(file, copy, ec)) Fail("cannot keep a copy of the damaged file [" + file.string() + "]");
  WriteLog("Settings file [" + file.string() + "] was damaged; it is kept as [" + copy.string() + "].", LogAlways);
}

void SaveDocument(const fs::path& file, const Document& doc) {
  if (doc.State == FileState::Unreadable) Fail("cannot read [" + file.string() + "], so it is not written over");
  if (doc.State == FileState::Corrupt) KeepCorruptCopy(file);
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // The replace handler keeps bytes that are not valid UTF-8 from making dump throw.
  if (!WriteFileAtomically(file.string(), doc.Data.dump(2, ' ', false, json::error_handler_t::replace) + "\n"))
    Fail("cannot write [" + file.string() + "]");
}

// Adds the key and every missing parent; returns the key's object of values.
json& CreateKey(json& data, const std::string& keyPath) {
  json* key = nullptr;
  // Keys are stored flat: each ancestor path becomes a top-level entry named by its full path. For
  // "A\\B" the prefixes are "A" (end 1) and then "A\\B" (end npos). An empty path makes a single
  // "" entry.
  for (size_t end = 0; end != std::string::npos;) {
    end = keyPath.find('\\', end + 1);
    const std::string prefix = keyPath.substr(0, end);
    key = FindNoCase(data, prefix);
    if (!key) key = &(data[prefix] = json::object());
    // A non-object value already under that name is replaced by an empty object, and its content
    // is lost.
    if (!key->is_object()) *key = json::object();
  }
  return *key;
}

// "True" gives -1 and "False" gives 0, and surrounding blanks are trimmed. " 42 " gives 42. "4x",
// "" and "3000000000" (out of int32 range) give nullopt.
std::optional<int32_t> ParseNumber(const std::string& text) {
  const std::string t = vb::Trim(text);
  if (vb::EqualsNoCase(t, "True")) return -1;
  if (vb::EqualsNoCase(t, "False")) return 0;
  int32_t n = 0;
  const auto [end, err] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (err != std::errc() || end != t.data() + t.size() || t.empty()) return std::nullopt;
  return n;
}

// A string of 1023 bytes fits with its zero byte, while 1024 reads as missing. An integer outside
// int32, a byte array with any element that is not 0..255, an empty array, and other JSON types
// all read as "" rather than as missing.
std::optional<std::string> ValueText(const json& value) {
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    // Stored with its terminating zero byte, which must fit the buffer too.
    if (s.size() + 1 > kValueBufferSize) return std::nullopt;
    return s;
  }
  if (value.is_number_integer()) {
    const auto n = value.get<int64_t>();
    if (n >= INT32_MIN && n <= INT32_MAX) return std::to_string(n);
    return std::string();
  }
  if (value.is_array() && !value.empty()) {
    std::string bytes;
    for (const auto& b : value) {
      if (!b.is_number_unsigned() || b.get<uint64_t>() > 255) return std::string();
      bytes += static_cast<char>(b.get<uint64_t>());
    }
    if (bytes.size() > kValueBufferSize) return std::nullopt;
    return bytes;
  }
  return std::string();
}

// A nullopt value only creates the key. A value whose name matches in another case is overwritten
// under its existing spelling.
void ModifyRoot(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                const std::optional<json>& value) {
  if (root == RegistryRoot::ClassesRoot) Fail("HKEY_CLASSES_ROOT is read only");
  if (!IsValidKeyPath(keyPath)) Fail("invalid key path [" + keyPath + "]");
  const fs::path file = RootFile(root);
  Document doc = LoadDocument(file);
  json& key = CreateKey(doc.Data, keyPath);
  if (value) {
    json* existing = FindNoCase(key, valueName);
    (existing ? *existing : key[valueName]) = *value;
  }
  SaveDocument(file, doc);
}

// Any exception, not only a TessaryError, is turned into one by CurrentError and logged as
// "modRegistry::<operation>::<description>".
void TrapWriteFailure(const std::string& operation, const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    const TessaryError e = CurrentError();
    LogError(e.Number, "modRegistry", "modRegistry::" + operation + "::" + e.Description);
  }
}

}  // namespace

// An empty path is valid. Otherwise there must be no leading or trailing backslash and no empty
// segment, so "A\\\\B" is rejected.
bool IsValidKeyPath(const std::string& keyPath) {
  return keyPath.empty() ||
         (keyPath.front() != '\\' && keyPath.back() != '\\' && keyPath.find("\\\\") == std::string::npos);
}

// Any exception while loading or looking up reads as a missing value.
std::optional<std::string> ReadRegistryValue(RegistryRoot root, const std::string& keyPath,
                                             const std::string& valueName) {
  try {
    if (!IsValidKeyPath(keyPath)) return std::nullopt;
    const Document doc = LoadDocument(RootFile(root));
    const json* key = FindNoCase(doc.Data, keyPath);
    const json* value = key ? FindNoCase(*key, valueName) : nullptr;
    if (!value) return std::nullopt;
    return ValueText(*value);
  } catch (...) {
    return std::nullopt;
  }
}

// Any type other than String is stored as a JSON integer, so "True" is stored as -1. Text that
// ParseNumber rejects fails the write, and the failure is logged.
void WriteRegistryValue(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                        const std::string& value, RegistryType type) {
  TrapWriteFailure("WriteRegistryValue", [&] {
    json stored;
    if (type == RegistryType::String) {
      stored = value;
    } else if (const auto n = ParseNumber(value)) {
      stored = *n;
    } else {
      Fail("[" + value + "] is not a 32-bit number");
    }
    ModifyRoot(root, keyPath, valueName, stored);
  });
}

void CreateRegistryKey(RegistryRoot root, const std::string& keyPath) {
  TrapWriteFailure("CreateRegistryKey", [&] { ModifyRoot(root, keyPath, {}, std::nullopt); });
}

std::string RegistryFilePath(RegistryRoot root) { return RootFile(root).string(); }

// A missing or non-numeric value gives level 0, which is still passed to SetErrorLevel.
int32_t LoadErrorLevel() {
  const auto text = ReadRegistryValue(RegistryRoot::LocalMachine, "SOFTWARE\\Morvane\\Tessary", "ErrorLevel");
  const int32_t level = text ? ParseNumber(*text).value_or(0) : 0;
  SetErrorLevel(level);
  return level;
}

}  // namespace tessary::foundation
