#pragma once
// The recent-projects list: entries keyed by project name (without regard to case), a size limit
// that drops the least recently used entry, and its text form, the history file "History.ini"
// in the user's data folder.
#include <cstdint>
#include <ctime>
#include <list>
#include <string>

namespace tessary::inline app {

struct MRUFile {
  std::string Name;         // the project's output file name, e.g. Sales.chm
  std::string ProjectFile;  // full path of the project file; may be empty
  std::time_t LastUsed = 0;
};

class MRUFiles {
 public:
  using Sequence = std::list<MRUFile>;

  // Adds or replaces (the entry moves to the end) and enforces the limit; lastUsed 0 means now.
  const MRUFile& Add(const std::string& name, const std::string& projectFile, std::time_t lastUsed = 0);
  // The entry with that name, or an empty entry that is not stored.
  MRUFile Item(const std::string& name) const;
  bool Exists(const std::string& name) const;
  void Remove(const std::string& name);
  void RemoveAll();
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  int32_t MaxCount() const { return maxCount_; }
  void SetMaxCount(int32_t value) { maxCount_ = value; }

  // The history file's text: per entry Name=LastUsed=ProjectFile and CR LF.
  std::string FileList() const;
  // Loads the history text; broken lines are skipped, and a project file named twice keeps its
  // first line. Returns the number of lines skipped.
  int32_t SetFileList(const std::string& text);

  // The name of the entry used last (ties keep the first); empty for an empty list.
  std::string MostRecentName() const;

  Sequence::const_iterator begin() const { return entries_.begin(); }
  Sequence::const_iterator end() const { return entries_.end(); }

 private:
  Sequence::iterator Find(const std::string& name);
  Sequence::const_iterator Find(const std::string& name) const;

  Sequence entries_;
  int32_t maxCount_ = 11;
  bool added_ = false;      // an entry was added since the list was created
  std::string oldestName_;  // the entry with the earliest LastUsed, found after every addition
};

// The history file's date and time: "YYYY-MM-DD HH:MM:SS", local time, whatever the locale.
std::string FormatHistoryTime(std::time_t t);
// 0 when the text is not such a date and time.
std::time_t ParseHistoryTime(const std::string& text);

// "History.ini" in the user's data folder (~/.local/share/tessary/History.ini).
std::string HistoryFilePath();
// Where earlier versions kept it: beside the executable, or in $TESSARY_HOME when that is set.
std::string OlderHistoryFilePath();

}  // namespace tessary::app
