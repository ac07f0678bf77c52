#pragma once
// What every page writer reads, and the fragments and lists that the procedure pages, the summary
// pages and the contents share.
#include <string>
#include <unordered_map>

#include "foundation/Attributes.h"
#include "model/ProjectConfiguration.h"
#include "model/RunOptions.h"
#include "sqltext/SqlColoring.h"

namespace tessary::inline output {

// The page and project templates of the support files, as text.
// The frame of a page of a function, view, trigger, table or table type: a procedure page's frame,
// built in (no support file holds it).
std::string ObjectPageFrame();

struct PageTemplates {
  std::string TemplateHHK, TemplateAt, TemplateHHC, TemplateHHP, TemplateSP;
  std::string TemplateObject = ObjectPageFrame();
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
// " EXTERNAL NAME Asm.Class.Method" for the syntax line of a CLR module; empty for a T-SQL one.
std::string ExternalNameSyntax(const std::string& externalName);
// What "##divOutputType" becomes in the run's layout.
std::string OutputTypeMarker(const RunOptions& options);

// A category's or group's member records (CR LF between records, tab between name and page file),
// names whole whatever their length.
Attributes LoadMembers(const std::string& records, bool caseSensitive);
// Appends one member record to a category or group of the given list (in place: the records of
// a large category are not copied for every member).
void JoinMembers(Attributes& members, const std::string& group, const std::string& name, const std::string& file);

// The member names of every group of a member list, read once and kept in step by Join: each page
// asks whether its procedure belongs to each group, and reading a group's growing records again
// for every page made writing the pages quadratic. A name is a member exactly when Exists finds
// it in LoadMembers(records, caseSensitive).
class MemberIndex {
 public:
  MemberIndex(Attributes& members, bool caseSensitive);
  bool Contains(const std::string& group, const std::string& name) const;
  // JoinMembers, and the name joins the index.
  void Join(const std::string& group, const std::string& name, const std::string& file);

 private:
  Attributes& members_;
  bool caseSensitive_;
  std::unordered_map<std::string, Attributes> names_;  // the group's key in members_ -> its member names
};

}  // namespace tessary::output
