/*
 * Writes generated files into the output folder only where the write cannot replace a file the
 * user owns. A record file in the folder lists each name Tessary wrote, with the size and digest
 * of each content written at that name. OpenRecord reads that record once per folder. CheckName
 * then refuses names that are not plain, symlinks leading out of the folder, and existing files
 * whose content is not recorded. RecordSum appends the new content's sum to the record on disk
 * before the file is replaced, and SaveOutputRecord rewrites the record at the end, keeping one
 * sum per name written in the run.
 */
#include "output/OutputFiles.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstdint>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "foundation/ErrorHandler.h"
#include "foundation/FileIO.h"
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

void WriteTextFile(const std::string& path, std::string_view text) {
  if (const std::string reason = ReplaceFile(path, text); !reason.empty())
    RaiseError(75, "HTMLGenerator", "Unable to write the file [" + path + "]: " + reason);
}

void AddOutputFile(OutputLists& lists, const std::string& path) {
  // A path already listed is not added a second time.
  if (!lists.OutputFiles.Exists(path)) lists.OutputFiles.Add(path, path);
}

namespace {

namespace fs = std::filesystem;

constexpr int32_t kPathError = 75;

// One name of the folder: no separator, no "." or "..", no control character.
bool IsPlainName(const std::string& name) {
  // Only "/" counts as a separator and only bytes below 0x20 as control characters; a backslash is
  // allowed.
  const auto bad = [](char c) { return c == '/' || static_cast<unsigned char>(c) < 0x20; };
  return !name.empty() && name != "." && name != ".." && std::none_of(name.begin(), name.end(), bad);
}

[[noreturn]] void Refuse(const std::string& description) { RaiseError(kPathError, "HTMLGenerator", description); }

// A name in the folder that is a symlink must lead to a file of the folder itself.
bool StaysInside(const fs::path& folder, const fs::path& path) {
  std::error_code ec;
  // A name that is not a symlink, including one that does not exist, passes.
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return true;
  const fs::path real = fs::canonical(path, ec);
  // A symlink passes only when its resolved target sits directly in the folder. A broken link
  // fails canonical and is refused.
  return !ec && real.parent_path() == folder;
}

fs::path RecordPath(const OutputRecord& record) { return record.Folder / kOutputRecordName; }

// "\t1234 9f86..." after a name line: a content written at that name.
std::optional<ContentSum> ParseSum(const std::string& line) {
  // The search starts at 1 to skip the tab. A line without a space, or with the space right after
  // the tab, is rejected. Example: "\t1234 9f86" gives Size 1234 and Digest "9f86".
  const size_t space = line.find(' ', 1);
  if (space == std::string::npos || space == 1) return std::nullopt;
  ContentSum sum;
  for (size_t i = 1; i < space; ++i) {
    if (line[i] < '0' || line[i] > '9') return std::nullopt;
    sum.Size = sum.Size * 10 + static_cast<std::uintmax_t>(line[i] - '0');
  }
  sum.Digest = line.substr(space + 1);
  if (sum.Digest.empty()) return std::nullopt;
  return sum;
}

std::string RecordLines(const std::string& name, const std::vector<ContentSum>& sums) {
  std::string text = name + "\r\n";
  // Lines end in CRLF; OpenRecord strips the CR when it reads them.
  for (const ContentSum& sum : sums) text += "\t" + std::to_string(sum.Size) + " " + sum.Digest + "\r\n";
  return text;
}

// Resolves the folder and reads its record, once per run and folder.
OutputRecord& OpenRecord(OutputLists& lists, const std::string& outputDirectory) {
  OutputRecord& record = lists.Record;
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(fs::absolute(outputDirectory, ec), ec);
  // For the folder already open, the record is reused together with its Checked and Written state.
  if (!record.Folder.empty() && record.Folder == folder) return record;
  // A different folder starts a fresh record, dropping what was checked for the previous one.
  record = {folder, {}, {}, {}};
  // The record itself must not be a symlink leading out of the folder, since RecordSum appends to
  // it.
  if (!StaysInside(folder, RecordPath(record)))
    Refuse("The record of written files [" + RecordPath(record).string() + "] leads outside the output folder.");
  // A missing record file reads as an empty stream, leaving Files empty, so no existing file in
  // the folder counts as Tessary's.
  std::ifstream in(RecordPath(record), std::ios::binary);
  std::vector<ContentSum>* current = nullptr;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '\t') {
      const auto sum = ParseSum(line);
      // Sum lines before any name, or after a name that is not plain, are ignored. A repeated sum
      // is kept once.
      if (current && sum && std::find(current->begin(), current->end(), *sum) == current->end())
        current->push_back(*sum);
    } else {
      // A plain name with no sum lines still gets an entry with no sums, and such an entry accepts
      // any content.
      current = IsPlainName(line) ? &record.Files[line] : nullptr;
    }
  }
  return record;
}

// Whether the file at a recorded name holds what Tessary wrote there: one of its recorded
// contents, or any content when an older version listed the name alone.
bool HoldsTessarysContent(const OutputRecord& record, const std::string& name, const fs::path& path) {
  const auto recorded = record.Files.find(name);
  if (recorded == record.Files.end()) return false;
  const std::vector<ContentSum>& sums = recorded->second;
  if (sums.empty()) return true;
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // The sizes are compared first, so the digest is computed only when some recorded content has
  // this size.
  if (ec || std::none_of(sums.begin(), sums.end(), [&](const ContentSum& sum) { return sum.Size == size; }))
    return false;
  const auto sum = SumOfFile(path.string());
  return sum && std::find(sums.begin(), sums.end(), *sum) != sums.end();
}

void CheckName(OutputRecord& record, const std::string& outputDirectory, const std::string& fileName) {
  // Each name is checked only once per record, and later writes of the same name in the run skip
  // the checks.
  if (record.Checked.count(fileName) > 0) return;
  // The record's own name is refused, so no output can take its place.
  if (!IsPlainName(fileName) || fileName == kOutputRecordName)
    Refuse("The output file name [" + fileName + "] is not a plain file name of the output folder [" + outputDirectory +
           "].");
  const fs::path path = record.Folder / fileName;
  if (!StaysInside(record.Folder, path))
    Refuse("The output file [" + path.string() + "] leads outside the output folder; Tessary writes only inside it.");
  std::error_code ec;
  // symlink_status makes a dangling symlink count as existing.
  if (fs::exists(fs::symlink_status(path, ec)) && !HoldsTessarysContent(record, fileName, path)) {
    // A name that was never recorded and a recorded name whose content no longer matches get
    // different messages.
    if (record.Files.count(fileName) == 0) {
      Refuse("The output folder [" + outputDirectory + "] already holds the file [" + fileName +
             "], which Tessary did not write; move it away or choose another output folder.");
    }
    Refuse("The output folder [" + outputDirectory + "] holds the file [" + fileName +
           "], which was changed since Tessary wrote it, so it is taken for your own; move it away or choose another "
           "output folder.");
  }
  record.Checked.insert(fileName);
}

// Adds the content about to be written at name to the record on disk before it takes the name.
void RecordSum(OutputRecord& record, const std::string& name, const ContentSum& sum) {
  // The brackets create the entry when the name is new.
  std::vector<ContentSum>& sums = record.Files[name];
  if (std::find(sums.begin(), sums.end(), sum) == sums.end()) {
    const std::string path = RecordPath(record).string();
    // The record is appended to before the content is written, so it already covers the name if
    // the run stops after the file is replaced.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    const std::string lines = RecordLines(name, {sum});
    const bool written = fd >= 0 && ::write(fd, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    // errno is saved before close can change it; a failure that left errno at 0 is reported as
    // EIO.
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!written)
      Refuse("Unable to write the record of written files [" + path + "]: " + std::strerror(error ? error : EIO));
    sums.push_back(sum);
  }
  // Written keeps only the latest sum per name; SaveOutputRecord narrows the record to that sum.
  record.Written[name] = sum;
}

std::string Write(OutputLists& lists, const std::string& outputDirectory, const std::string& fileName,
                  const ContentSum& sum, const std::function<std::string(const std::string&)>& replace) {
  // The order matters. The name must pass its checks before the record claims it, and the record
  // must hold the sum before the content lands.
  const std::string path = ClaimOutputFile(lists, outputDirectory, fileName);
  RecordSum(lists.Record, fileName, sum);
  if (const std::string reason = replace(path); !reason.empty())
    RaiseError(kPathError, "HTMLGenerator", "Unable to write the file [" + path + "]: " + reason);
  return path;
}

}  // namespace

std::string WriteOutputFile(OutputLists& lists, const std::string& outputDirectory, const std::string& fileName,
                            std::string_view text) {
  const std::string path = Write(lists, outputDirectory, fileName, SumOf(text),
                                 [&](const std::string& target) { return ReplaceFile(target, text); });
  AddOutputFile(lists, path);
  return path;
}

std::string CopyOutputFile(OutputLists& lists, const std::string& outputDirectory, const fs::path& source,
                           const std::string& fileName) {
  // 64 << 20 bytes, that is 64 MiB, is the largest file that is copied.
  constexpr std::uintmax_t kLargestSupportFile = 64 << 20;
  const auto text = ReadWholeFile(source.string(), kLargestSupportFile);
  if (!text) RaiseError(kPathError, "HTMLGenerator", "Unable to read the file [" + source.string() + "].");
  return WriteOutputFile(lists, outputDirectory, fileName, *text);
}

std::string PlaceOutputFile(OutputLists& lists, const std::string& outputDirectory, const std::string& temporary,
                            const std::string& fileName) {
  // The temporary file is summed before it moves; if it cannot be read, it is deleted and an error
  // is raised.
  const auto sum = SumOfFile(temporary);
  if (!sum) {
    std::error_code ec;
    fs::remove(temporary, ec);
    RaiseError(kPathError, "HTMLGenerator", "Unable to read the file [" + temporary + "].");
  }
  return Write(lists, outputDirectory, fileName, *sum,
               [&](const std::string& path) { return MoveIntoPlace(temporary, path); });
}

std::string ClaimOutputFile(OutputLists& lists, const std::string& outputDirectory, const std::string& fileName) {
  CheckName(OpenRecord(lists, outputDirectory), outputDirectory, fileName);
  return OutputPath(outputDirectory, fileName);
}

void CheckOutputFiles(OutputLists& lists, const std::string& outputDirectory, const std::vector<std::string>& names) {
  OutputRecord& record = OpenRecord(lists, outputDirectory);
  for (const std::string& name : names) CheckName(record, outputDirectory, name);
}

bool RemoveOutputFile(OutputLists& lists, const std::string& path) {
  OutputRecord& record = lists.Record;
  std::error_code ec;
  const fs::path file = fs::absolute(path, ec);
  const std::string name = file.filename().string();
  // The file is removed only when its name is recorded, it lies directly in the recorded folder,
  // it stays inside the folder and it still holds recorded content. Otherwise the file is left in
  // place and false is returned.
  const bool ours = !record.Folder.empty() && record.Files.count(name) > 0 &&
                    fs::weakly_canonical(file.parent_path(), ec) == record.Folder && StaysInside(record.Folder, file) &&
                    HoldsTessarysContent(record, name, file);
  if (!ours || !fs::remove(file, ec)) return false;
  record.Files.erase(name);
  record.Written.erase(name);
  return true;
}

void SaveOutputRecord(OutputLists& lists) {
  OutputRecord& record = lists.Record;
  if (record.Folder.empty()) return;
  std::string text;
  for (auto& [name, sums] : record.Files) {
    std::error_code ec;
    // Names no longer present on disk drop out of the saved record.
    if (!fs::exists(fs::symlink_status(record.Folder / name, ec))) continue;  // gone: nothing to own
    const auto written = record.Written.find(name);
    // A name written in this run keeps only this run's sum; a name not written keeps all of its
    // sums.
    if (written != record.Written.end()) sums = {written->second};
    text += RecordLines(name, sums);
  }
  WriteTextFile(RecordPath(record).string(), text);
}

std::string ReplaceNoCase(const std::string& text, const std::string& find, const std::string& with) {
  return vb::Replace(text, find, with, vb::Compare::Text);
}

// Only CRLF pairs become <br>; a lone LF is left as it is.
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
  // The hex digits fill from the right, giving eight lowercase digits with leading zeros.
  for (int i = 7; i >= 0; --i, hash >>= 4) out[static_cast<size_t>(i)] = kHex[hash & 0xF];
  return out;
}

}  // namespace

std::string StableFileStem(const std::string& name) {
  std::string stem;
  for (const char c : name) stem += IsFileNameChar(c) ? c : '_';
  // Example: "dbo.Orders" is kept as it is, while "a b" becomes "a_b-" followed by its hash. So it
  // cannot collide with the name "a_b". An empty name gives "-" followed by its hash.
  if (stem != name || stem.empty()) stem += "-" + NameHash(name);
  return stem;
}

}  // namespace tessary::output
