#include "output/OutputFiles.h"

#include <cstdint>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "model/ProjectConfiguration.h"

namespace tessary::inline output {

OutputLists::OutputLists() {
  MakeGroupList(CategoryMembers);
  MakeGroupList(KindMembers);
  // Paths are case-sensitive here and may be longer than the list's default cut.
  OutputFiles.SetTrimString(false);
  OutputFiles.SetCaseSensitive(true);
}

std::string OutputPath(const std::string& outputDirectory, const std::string& fileName) {
  return (std::filesystem::path(outputDirectory) / fileName).string();
}

std::ofstream CreateTextFile(const std::string& path) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) RaiseError(75, "HTMLGenerator", "Unable to create the file [" + path + "]: " + std::strerror(errno));
  return file;
}

void FinishTextFile(std::ofstream& file, const std::string& path, const std::string& text) {
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  file.close();
  if (!file) RaiseError(75, "HTMLGenerator", "Unable to write the file [" + path + "]: " + std::strerror(errno));
}

void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream file = CreateTextFile(path);
  FinishTextFile(file, path, text);
}

void AddOutputFile(OutputLists& lists, const std::string& path) {
  if (!lists.OutputFiles.Exists(path)) lists.OutputFiles.Add(path, path);
}

namespace {

namespace fs = std::filesystem;

constexpr int32_t kPathError = 75;

// One name of the folder: no separator, no "." or "..", no control character.
bool IsPlainName(const std::string& name) {
  const auto bad = [](char c) { return c == '/' || static_cast<unsigned char>(c) < 0x20; };
  return !name.empty() && name != "." && name != ".." && std::none_of(name.begin(), name.end(), bad);
}

[[noreturn]] void Refuse(const std::string& description) { RaiseError(kPathError, "HTMLGenerator", description); }

// A name in the folder that is a symlink must lead to a file of the folder itself.
bool StaysInside(const fs::path& folder, const fs::path& path) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return true;
  const fs::path real = fs::canonical(path, ec);
  return !ec && real.parent_path() == folder;
}

fs::path RecordPath(const OutputRecord& record) { return record.Folder / kOutputRecordName; }

// Resolves the folder and reads its record, once per run and folder.
OutputRecord& OpenRecord(OutputLists& lists, const std::string& outputDirectory) {
  OutputRecord& record = lists.Record;
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(fs::absolute(outputDirectory, ec), ec);
  if (!record.Folder.empty() && record.Folder == folder) return record;
  record = {folder, {}};
  if (!StaysInside(folder, RecordPath(record)))
    Refuse("The record of written files [" + RecordPath(record).string() + "] leads outside the output folder.");
  std::ifstream in(RecordPath(record), std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (IsPlainName(line)) record.Names.insert(line);
  }
  return record;
}

void CheckName(const OutputRecord& record, const std::string& outputDirectory, const std::string& fileName) {
  if (!IsPlainName(fileName) || fileName == kOutputRecordName)
    Refuse("The output file name [" + fileName + "] is not a plain file name of the output folder [" + outputDirectory +
           "].");
  const fs::path path = record.Folder / fileName;
  if (!StaysInside(record.Folder, path))
    Refuse("The output file [" + path.string() + "] leads outside the output folder; Tessary writes only inside it.");
  std::error_code ec;
  if (fs::exists(fs::symlink_status(path, ec)) && record.Names.count(fileName) == 0) {
    Refuse("The output folder [" + outputDirectory + "] already holds the file [" + fileName +
           "], which Tessary did not write; move it away or choose another output folder.");
  }
}

}  // namespace

std::string ClaimOutputFile(OutputLists& lists, const std::string& outputDirectory, const std::string& fileName) {
  OutputRecord& record = OpenRecord(lists, outputDirectory);
  CheckName(record, outputDirectory, fileName);
  if (record.Names.insert(fileName).second) {
    std::ofstream out(RecordPath(record), std::ios::binary | std::ios::app);
    out << fileName << "\r\n";
    out.close();
    if (!out) Refuse("Unable to write the record of written files [" + RecordPath(record).string() + "].");
  }
  return OutputPath(outputDirectory, fileName);
}

void CheckOutputFiles(OutputLists& lists, const std::string& outputDirectory, const std::vector<std::string>& names) {
  const OutputRecord& record = OpenRecord(lists, outputDirectory);
  for (const std::string& name : names) CheckName(record, outputDirectory, name);
}

bool RemoveOutputFile(OutputLists& lists, const std::string& path) {
  OutputRecord& record = lists.Record;
  std::error_code ec;
  const fs::path file = fs::absolute(path, ec);
  const std::string name = file.filename().string();
  const bool ours = !record.Folder.empty() && record.Names.count(name) > 0 &&
                    fs::weakly_canonical(file.parent_path(), ec) == record.Folder && StaysInside(record.Folder, file);
  if (!ours || !fs::remove(file, ec)) return false;
  record.Names.erase(name);
  return true;
}

void SaveOutputRecord(const OutputLists& lists) {
  const OutputRecord& record = lists.Record;
  if (record.Folder.empty()) return;
  std::string text;
  for (const std::string& name : record.Names) text += name + "\r\n";
  WriteTextFile(RecordPath(record).string(), text);
}

std::string ReplaceNoCase(const std::string& text, const std::string& find, const std::string& with) {
  return vb::Replace(text, find, with, vb::Compare::Text);
}

std::string LineBreaksToBr(const std::string& text) { return vb::Replace(text, "\r\n", "<br>"); }

namespace {

bool IsFileNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

// FNV-1a: the same name gives the same file on every machine and every build.
std::string NameHash(const std::string& name) {
  uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  static const char* const kHex = "0123456789abcdef";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, hash >>= 4) out[static_cast<size_t>(i)] = kHex[hash & 0xF];
  return out;
}

}  // namespace

std::string StableFileStem(const std::string& name) {
  std::string stem;
  for (const char c : name) stem += IsFileNameChar(c) ? c : '_';
  if (stem != name || stem.empty()) stem += "-" + NameHash(name);
  return stem;
}

}  // namespace tessary::output
