#pragma once
// Small pieces every page writer shares: the lists the output stages fill, where a file goes,
// writing it in one piece, recording it for the clean-up, and the text forms that pages need.
//
// A run writes only inside its output folder and never over a file that Tessary did not write.
// The folder's record (kOutputRecordName, one file name a line) lists what runs wrote there; a file
// is added to it before it is written, so that a run that fails half-way still owns its files. An
// existing file that is not in the record is the user's own: a run that would write it fails,
// naming it, and the clean-up never deletes it.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/Attributes.h"

namespace tessary::inline output {

inline constexpr const char* kOutputRecordName = ".tessary-files";

// The output folder (resolved, symlinks included) and the names in its record; read at the first claim.
struct OutputRecord {
  std::filesystem::path Folder;
  std::set<std::string> Names;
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
// Creates or replaces the file (empty for now); a failure throws a TessaryError that names the file.
std::ofstream CreateTextFile(const std::string& path);
// Writes the text in one piece and closes the file.
void FinishTextFile(std::ofstream& file, const std::string& path, const std::string& text);
// Both in one step.
void WriteTextFile(const std::string& path, const std::string& text);
// Records a written file for the clean-up; a path is listed once, however long it is.
void AddOutputFile(OutputLists& lists, const std::string& path);

// The path of a file that the run is about to write in the output folder, after checking that the
// name is a plain file name, that the path stays inside the folder once symlinks are resolved, and
// that no file of the user's own stands there; the name joins the folder's record. A refusal throws
// a TessaryError that names the file.
std::string ClaimOutputFile(OutputLists& lists, const std::string& outputDirectory, const std::string& fileName);
// The same checks for names the run will write, made before it writes anything; nothing is recorded.
void CheckOutputFiles(OutputLists& lists, const std::string& outputDirectory, const std::vector<std::string>& names);
// Deletes a file that this or an earlier run wrote inside the output folder and drops it from the
// record held in memory; any other path is left alone. Returns whether the file was deleted.
bool RemoveOutputFile(OutputLists& lists, const std::string& path);
// Writes the record held in memory back to the folder (after removals).
void SaveOutputRecord(const OutputLists& lists);

// A name as part of a file name that keeps it from one build to the next: letters, digits, ".",
// "_" and "-" stay; a name with anything else has it as "_" and a hash of the whole name added, so
// that no two names share a file ("Sales Data" -> "Sales_Data-<8 hex digits>").
std::string StableFileStem(const std::string& name);

// Replaces every occurrence of find, compared without regard to case.
std::string ReplaceNoCase(const std::string& text, const std::string& find, const std::string& with);
// Line breaks (CR LF) of a description shown as <br>.
std::string LineBreaksToBr(const std::string& text);

}  // namespace tessary::output
