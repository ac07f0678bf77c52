/*
 * Keeps the recent-projects list in use order, newest at the back, matching names without regard
 * to case after trimming. Add moves a re-added name to the end, drops the entry recorded as oldest
 * once the list is full, and then finds the new oldest by LastUsed for the next call. SetFileList
 * rebuilds the list through Add from the text that FileList writes, and the two time helpers
 * convert LastUsed to and from that text.
 */
#include "app/RecentProjects.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unordered_set>

#include "foundation/ErrorHandler.h"
#include "foundation/FileLocations.h"
#include "foundation/VbText.h"

namespace tessary::inline app {

namespace {
// SetFileList reads at most this many lines of the text, with blank and broken lines counted; any
// lines after them are ignored.
constexpr int32_t kMaxHistoryLines = 32768;
}

MRUFiles::Sequence::iterator MRUFiles::Find(const std::string& name) {
  const std::string key = vb::Trim(name);
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (vb::EqualsNoCase(it->Name, key)) return it;
  return entries_.end();
}

MRUFiles::Sequence::const_iterator MRUFiles::Find(const std::string& name) const {
  // The const overload reuses the non-const search, and the iterator converts to a const_iterator
  // on return.
  return const_cast<MRUFiles*>(this)->Find(name);
}

const MRUFile& MRUFiles::Add(const std::string& name, const std::string& projectFile, std::time_t lastUsed) {
  // A lastUsed of 0, which ParseHistoryTime also returns for an unreadable time, becomes the
  // current time.
  MRUFile entry{vb::Trim(name), projectFile, lastUsed ? lastUsed : std::time(nullptr)};
  if (auto it = Find(entry.Name); it != entries_.end()) entries_.erase(it);
  entries_.push_back(entry);
  // oldestName_ was found by the previous Add and may name an entry removed since, in which case
  // Remove finds nothing. The first Add on a new object never removes. With maxCount_ 11, an Add
  // that brings the count to 11 removes the recorded oldest, leaving 10.
  const std::string oldestBefore = oldestName_;
  const bool first = !added_;
  added_ = true;
  // The count reaches the limit: drop the least recently used entry, unless that is the entry
  // just added (possible only when the limit was lowered after loading).
  if (!first && Count() >= maxCount_ && !vb::EqualsNoCase(oldestBefore, entry.Name)) Remove(oldestBefore);
  // The search starts from the new entry and scans from the front. Among equal earliest times the
  // first one found stays, and the new entry stays only when no other entry is earlier.
  const MRUFile* oldest = &entries_.back();
  for (const auto& e : entries_)
    if (e.LastUsed < oldest->LastUsed) oldest = &e;
  oldestName_ = oldest->Name;
  return entries_.back();
}

MRUFile MRUFiles::Item(const std::string& name) const {
  auto it = Find(name);
  return it == entries_.end() ? MRUFile{} : *it;
}

bool MRUFiles::Exists(const std::string& name) const { return Find(name) != entries_.end(); }

void MRUFiles::Remove(const std::string& name) {
  if (auto it = Find(name); it != entries_.end()) entries_.erase(it);
}

void MRUFiles::RemoveAll() { entries_.clear(); }

std::string MRUFiles::FileList() const {
  std::string text;
  for (const auto& e : entries_)
    text += vb::Trim(e.Name) + "=" + FormatHistoryTime(e.LastUsed) + "=" + e.ProjectFile + "\r\n";
  return text;
}

int32_t MRUFiles::SetFileList(const std::string& text) {
  RemoveAll();
  std::unordered_set<std::string> projectFiles;
  int32_t skipped = 0, lines = 0;
  for (auto line : vb::Split(text, "\n")) {
    if (++lines > kMaxHistoryLines) break;
    // FileList ends lines with CR LF, so splitting on LF leaves a CR, which is dropped here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const auto first = line.find('=');
    const auto second = first == std::string::npos ? first : line.find('=', first + 1);
    const std::string name = first == std::string::npos ? "" : vb::Trim(line.substr(0, first));
    if (second == std::string::npos || name.empty()) {
      ++skipped;
      continue;
    }
    // The project file is everything after the second '=', so a path containing '=' stays whole:
    // in A.chm=T=/x/a=b it is /x/a=b.
    const std::string projectFile = line.substr(second + 1);
    // Duplicates are matched on the trimmed, lower-cased project file and are dropped without
    // counting as skipped. All lines with an empty project file share one key, so only the first
    // of them is kept.
    if (!projectFiles.insert(vb::LCase(vb::Trim(projectFile))).second) continue;
    Add(name, projectFile, ParseHistoryTime(line.substr(first + 1, second - first - 1)));
  }
  return skipped;
}

std::string MRUFiles::MostRecentName() const {
  const MRUFile* latest = nullptr;
  for (const auto& e : entries_)
    if (!latest || e.LastUsed > latest->LastUsed) latest = &e;
  return latest ? latest->Name : std::string();
}

std::string FormatHistoryTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

std::time_t ParseHistoryTime(const std::string& text) {
  std::tm tm{};
  char tail = 0;
  const std::string t = vb::Trim(text);
  // The trailing %c matches any text after the seconds, which makes the count 7 and rejects the
  // time.
  if (std::sscanf(t.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
                  &tm.tm_sec, &tail) != 6)
    return 0;
  if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 ||
      tm.tm_sec > 60 || tm.tm_year < 1900)
    return 0;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // The value -1 lets mktime decide daylight saving from the local rules. mktime also normalises a
  // day past the month's end, such as the 31st of a 30-day month.
  tm.tm_isdst = -1;
  const std::time_t result = std::mktime(&tm);
  return result == static_cast<std::time_t>(-1) ? 0 : result;
}

std::string HistoryFilePath() { return (UserDataFolder() / "History.ini").string(); }

std::string OlderHistoryFilePath() {
  const char* home = std::getenv("TESSARY_HOME");
  // An empty TESSARY_HOME counts as unset.
  return ((home && *home ? std::filesystem::path(home) : ExecutableFolder()) / "History.ini").string();
}

}  // namespace tessary::app
