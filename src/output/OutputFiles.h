#pragma once
// Small pieces every page writer shares: where a file goes, writing it in one piece, recording it
// for the clean-up, and the text forms that pages need.
#include <string>

namespace tessary {

class HTMLGenerator;

// The full path of a file directly in the output folder.
std::string OutputPath(const HTMLGenerator& gen, const std::string& fileName);
// Creates or replaces the file with the text; a failure throws a TessaryError that names the file.
void WriteTextFile(const std::string& path, const std::string& text);
// Records a written file for the clean-up; a path is listed once, however long it is.
void AddOutputFile(HTMLGenerator& gen, const std::string& path);

// Replaces every occurrence of find, compared without regard to case.
std::string ReplaceNoCase(const std::string& text, const std::string& find, const std::string& with);
// Text taken from SQL (names, types, messages) shown as itself in a page: & < > " ' escaped.
std::string HtmlEscape(const std::string& text);
// Line breaks (CR LF) of a description shown as <br>.
std::string LineBreaksToBr(const std::string& text);

}  // namespace tessary
