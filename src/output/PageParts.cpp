/*
 * Holds the fragments every page writer shares and the member lists that categories and groups
 * keep. A member list is one Attributes entry per group whose value is text: records separated by
 * CR LF, with a tab between the name and the page file. LoadMembers parses such a value into an
 * Attributes keyed by name, and JoinMembers appends one record in place. MemberIndex keeps a
 * parsed copy of each group beside the raw list and updates both in Join, so Contains never parses
 * a group again.
 */
#include "output/PageParts.h"

#include "model/DetailNames.h"

namespace tessary::inline output {

// The writers replace each ## placeholder; ##Title occurs twice, once in the title element and
// once in the heading.
std::string ObjectPageFrame() {
  // The menus are put in by GenerateMenu.
  return R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="X-UA-Compatible" content="IE=edge">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="generator" content="Tessary">
<title>##Title</title>
<link rel="stylesheet" type="text/css" href="##StyleSheet">
<script type="text/javascript" src="doc.js"></script>
</head>
<body class="clsProcedurePage clsObjectPage">
<a class="tsSkip" href="#main">Skip to content</a>
##divOutputType
<div class="clsPageHeader">##Header</div>
<main class="clsPage" id="main">
<div class="clsTitleBlock">
<h1 class="clsObjectName">##Title</h1>
<div class="clsObjectMeta"><span>##Kind</span> <span>##Filename</span></div>
<div class="clsTopMenu">##TopMenu</div>
</div>
<div class="clsDescription">##Description</div>
##Body
<div class="clsBottomMenu">##BottomMenu</div>
<div class="clsCopy">##Copy</div>
</main>
</body>
</html>
)";
}

std::string BuildPageHeader(const RunOptions& options, const std::string& pageHeader, const std::string& title) {
  // A page's own header wins in either layout.
  if (!pageHeader.empty()) return pageHeader;
  if (options.ClassicOutput) return {};
  return " <TABLE CLASS=\"stdBanner\" CELLSPACING=\"0\"> <TR> <TD CLASS=\"runninghead\" nowrap>" + title +
         "</TD> <TD CLASS=\"product\" nowrap>" + options.ProjectName + "</TD> </TR> </TABLE>";
}

std::string ExternalNameSyntax(const std::string& externalName) {
  if (externalName.empty()) return {};
  return " <span class=\"clsSyntaxKeyword\">EXTERNAL NAME</span> " + HtmlEscape(externalName);
}

std::string OutputTypeMarker(const RunOptions& options) { return options.ClassicOutput ? kClassicMarker : ""; }

Attributes LoadMembers(const std::string& records, bool caseSensitive) {
  Attributes members;
  // Tab between fields and CR LF between records, matching the records that JoinMembers writes.
  members.SetCaseSensitive(caseSensitive);
  members.SetFieldDelimiterToken("\t");
  members.SetRecordDelimiterToken("\r\n");
  members.SetAttributeString(records);
  return members;
}

void JoinMembers(Attributes& members, const std::string& group, const std::string& name, const std::string& file) {
  // This setting applies to the whole list, not just this group, and is set again on each call.
  members.SetTrimString(false);  // member lists grow far past the default cut
  // Each record starts with CR LF, so a group's value reads like "\r\nA\ta.html\r\nB\tb.html".
  const std::string record = "\r\n" + name + "\t" + file;
  if (!members.Exists(group)) {
    members.Add(group, record);
    return;
  }
  // What Add would store: the records so far (already trimmed, and starting with CR LF) and the
  // new one, trimmed of trailing blanks.
  members.Item(group)->Value.Edit([&](std::string& records) {
    records += record;
    // Trailing blanks are trimmed the way Add trims them, so a group grown here matches one built
    // by Add.
    records.erase(records.find_last_not_of(' ') + 1);
  });
}

MemberIndex::MemberIndex(Attributes& members, bool caseSensitive) : members_(members), caseSensitive_(caseSensitive) {
  // Each group is parsed once here; after that, Join keeps the parsed copy in step.
  for (const auto& group : members_) names_.emplace(group->Key, LoadMembers(group->Value, caseSensitive_));
}

bool MemberIndex::Contains(const std::string& group, const std::string& name) const {
  if (!members_.Exists(group)) return false;
  // names_ is keyed by the key as members_ holds it, so any spelling that Exists accepts for a
  // group maps to that group's single entry.
  const auto names = names_.find(members_.Item(group)->Key);
  return names != names_.end() && names->second.Exists(name);
}

void MemberIndex::Join(const std::string& group, const std::string& name, const std::string& file) {
  JoinMembers(members_, group, name, file);
  // A group that is new to members_ gets an empty index first.
  Attributes& names = names_.try_emplace(members_.Item(group)->Key, LoadMembers("", caseSensitive_)).first->second;
  // The names as LoadMembers reads them from the record.
  for (const auto& member : LoadMembers("\r\n" + name + "\t" + file, caseSensitive_))
    names.Add(member->Key, member->Value);
}

}  // namespace tessary::output
