#pragma once
// What every page writer reads, and the fragments and lists that the procedure pages, the summary
// pages and the contents share.
#include <string>

#include "foundation/Attributes.h"
#include "model/ProjectConfiguration.h"
#include "model/RunOptions.h"
#include "sqltext/SqlColoring.h"

namespace tessary {

// The page and project templates of the support files, as text.
struct PageTemplates {
  std::string TemplateHHK, TemplateAt, TemplateHHC, TemplateHHP, TemplateSP;
};

// What every page writer reads and none changes: the run's options, the templates and colour
// tables, and the project's configuration.
struct PageSetup {
  const RunOptions& Options;
  const PageTemplates& Templates;
  const ColourTables& Colours;
  const ProjectConfiguration& Configuration;
};

inline constexpr const char* kStyleSheetName = "stylesheet.css";
inline constexpr const char* kScriptName = "doc.js";
inline constexpr const char* kClassicMarker = "<div id=\"divClassic\"></div>";

// The page's own header when it has one; otherwise the modern banner (nothing in the classic layout).
std::string BuildPageHeader(const RunOptions& options, const std::string& pageHeader, const std::string& title);
// What "##divOutputType" becomes in the run's layout.
std::string OutputTypeMarker(const RunOptions& options);

// A category's or group's member records (CR LF between records, tab between name and page file).
Attributes LoadMembers(const std::string& records, bool caseSensitive, bool trimString);
// Appends one member record to a category or group of the given list.
void JoinMembers(Attributes& members, const std::string& group, const std::string& name, const std::string& file);

}  // namespace tessary
