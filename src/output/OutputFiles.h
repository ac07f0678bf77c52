#pragma once
// Small pieces every page writer shares: where a file goes, writing it in one piece, recording it
// for the clean-up, and the text forms that pages need.
#include <fstream>
#include <string>

namespace tessary {

class HTMLGenerator;

// The full path of a file directly in the output folder.
std::string OutputPath(const HTMLGenerator& gen, const std::string& fileName);
// Creates or replaces the file (empty for now); a failure throws a TessaryError that names the file.
std::ofstream CreateTextFile(const std::string& path);
// Writes the text in one piece and closes the file.
void FinishTextFile(std::ofstream& file, const std::string& path, const std::string& text);
// Both in one step.
void WriteTextFile(const std::string& path, const std::string& text);
// Records a written file for the clean-up; a path is listed once, however long it is.
void AddOutputFile(HTMLGenerator& gen, const std::string& path);

// Replaces every occurrence of find, compared without regard to case.
std::string ReplaceNoCase(const std::string& text, const std::string& find, const std::string& with);
// Line breaks (CR LF) of a description shown as <br>.
std::string LineBreaksToBr(const std::string& text);

}  // namespace tessary
