#pragma once
// Small pieces every page writer shares: the lists the output stages fill, where a file goes,
// writing it in one piece, recording it for the clean-up, and the text forms that pages need.
#include <fstream>
#include <string>

#include "foundation/Attributes.h"

namespace tessary {

// What the output stages record while they write, for the stages after them.
struct OutputLists {
  OutputLists();
  Attributes ExampleList;      // procedure -> its page's name before the first dot (the index lists examples)
  Attributes OutputFiles;      // every file written, for the project file and the clean-up
  Attributes FailedObjects;    // procedure -> why its page could not be written
  Attributes CategoryMembers;  // category -> member records (CR LF between them, a tab between name and page)
  Attributes KindMembers;      // "Tables", "Views", ... -> the objects of that kind with pages, as above
  std::string SchemaDiagrams;  // the drawings of the schemas' tables (HTML), for the tables' summary page
  bool Compiled = false;       // the help compiler was run and produced the help file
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

// Replaces every occurrence of find, compared without regard to case.
std::string ReplaceNoCase(const std::string& text, const std::string& find, const std::string& with);
// Line breaks (CR LF) of a description shown as <br>.
std::string LineBreaksToBr(const std::string& text);

}  // namespace tessary
