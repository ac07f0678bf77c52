#pragma once
// Small pieces every page writer shares: the lists the output stages fill, where a file goes,
// writing it, recording it for the clean-up, and the text forms that pages need.
//
// A run writes only inside its output folder and never over a file that Tessary did not write.
// Every file goes through WriteOutputFile: it is written to a temporary file beside its name and
// renamed over the old one, so a hard link elsewhere keeps its content, a full disk or a kill
// leaves the older complete file, and no reader sees half a page. The folder's record
// (kOutputRecordName) lists each name with the size and SHA-256 of every content a run wrote
// there; the sum is added before the new file takes the name, so that a run that stops half-way
// still owns its files. A file at a name that is not in the record, or whose content is none that
// Tessary wrote, is the user's: a run that would write it fails, naming it, and the clean-up never
// deletes it.
//
// The record is text, one name a line, each followed by lines that begin with a tab and hold the
// size and digest of a content written at that name ("\t1234 9f86d0..."). Older versions kept
// the names alone and read the new record's name lines as they did; a name they listed without a
// sum is taken as Tessary's, as they took it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/Attributes.h"
#include "foundation/ContentSum.h"

namespace tessary::inline output {

inline constexpr const char* kOutputRecordName = ".tessary-files";

// The output folder (resolved, symlinks included) and its record; read at the first claim.
struct OutputRecord {
  std::filesystem::path Folder;
  // name -> the contents that runs wrote there; none: listed by a version that kept names only.
  std::map<std::string, std::vector<ContentSum>> Files;
  std::map<std::string, ContentSum> Written;  // what this run wrote at each name, now there
  std::set<std::string> Checked;              // names found free or Tessary's during this run
};

// What the output stages record while they write, for the stages after them.
struct OutputLists {
  OutputLists();
  Attributes ExampleList;      // procedure -> its page's name before the first dot (the index lists examples)
  Attributes OutputFiles;      // every file written, for the project file and the clean-up
  Attributes FailedObjects;    // procedure -> why its page could not be written
  Attributes CategoryMembers;  // category -> member records (CR LF between them, a tab between name and page)
  Attributes KindMembers;      // "Tables", "Views", ... -> the objects of that kind with pages, as above
  std::vector<std::pair<std::string, std::string>> SchemaPages;  // schema -> the page of its diagram
  // Page file -> what the lists show beside a link to it: its record's description, short, as text.
  std::unordered_map<std::string, std::string> PageSummaries;
  bool Compiled = false;       // the help compiler was run and produced the help file
  OutputRecord Record;         // what Tessary wrote in the output folder, this run and earlier ones
};

// The full path of a file directly in the output folder.
std::string OutputPath(const std::string& outputDirectory, const std::string& fileName);
// Writes the text in one piece through a temporary file (see ReplaceFile); a failure throws a
// TessaryError that names the file and the system's reason. For files outside the output folder.
void WriteTextFile(const std::string& path, std::string_view text);
// Records a written file for the clean-up; a path is listed once, however long it is.
void AddOutputFile(OutputLists& lists, const std::string& path);

// Writes a file of the output folder: claims the name (ClaimOutputFile), records the sum of the
// text, writes it in place of the old file and lists it for the clean-up. Returns its path. Every
// file of the output goes through here (or PlaceOutputFile).
std::string WriteOutputFile(OutputLists& lists, const std::string& outputDirectory, const std::string& fileName,
                            std::string_view text);
// Copies a file into the output folder the same way.
std::string CopyOutputFile(OutputLists& lists, const std::string& outputDirectory,
                           const std::filesystem::path& source, const std::string& fileName);
// Moves a temporary file of the output folder (one that a program wrote, such as the help
// compiler) to its name the same way; the temporary file is gone afterwards. The file is not
// listed for the clean-up: it is the run's result.
std::string PlaceOutputFile(OutputLists& lists, const std::string& outputDirectory, const std::string& temporary,
                            const std::string& fileName);

// The path of a file that the run is about to write in the output folder, after checking that the
// name is a plain file name, that the path stays inside the folder once symlinks are resolved, and
// that no file of the user's own stands there. A refusal throws a TessaryError that names the file.
std::string ClaimOutputFile(OutputLists& lists, const std::string& outputDirectory, const std::string& fileName);
// The same checks for names the run will write, made before it writes anything.
void CheckOutputFiles(OutputLists& lists, const std::string& outputDirectory, const std::vector<std::string>& names);
// Deletes a file that a run wrote inside the output folder, when its content is still what
// Tessary wrote, and drops it from the record held in memory; any other file is left alone.
// Returns whether the file was deleted.
bool RemoveOutputFile(OutputLists& lists, const std::string& path);
// Writes the record held in memory back to the folder, one sum a name for the names this run
// wrote; a failure throws a TessaryError that names the record.
void SaveOutputRecord(OutputLists& lists);

// A name as part of a file name that keeps it from one build to the next: letters, digits, ".",
// "_" and "-" stay; a name with anything else has it as "_" and a hash of the whole name added, so
// that no two names share a file ("Sales Data" -> "Sales_Data-<8 hex digits>").
std::string StableFileStem(const std::string& name);

// Replaces every occurrence of find, compared without regard to case.
std::string ReplaceNoCase(const std::string& text, const std::string& find, const std::string& with);
// Line breaks (CR LF) of a description shown as <br>.
std::string LineBreaksToBr(const std::string& text);

}  // namespace tessary::output
