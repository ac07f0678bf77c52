#pragma once
// Links from a script's SQL to the pages of the catalogued objects it names (tables, views,
// functions, procedures, types). The names are marked in the SQL before it is coloured and escaped,
// and the marks become anchors afterwards:
//
//   SourceLinks links = MarkCataloguedNames(source, pageOf);
//   std::string html = ColorCodeSource(colours, "\r\n" + links.Text + "\r\n", execs);
//   SectionSQLCode(html, true);
//   InsertLinks(html, links.Targets);
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sqltext/ReservedMarks.h"

namespace tessary::inline output {

struct SourceLinks {
  std::string Text;                  // the source with each linked name between kLinkStart and kLinkEnd
  std::vector<std::string> Targets;  // the page of each marked name, in text order
};

// Finds the object names in the SQL code of source (not in comments, strings or variables): any
// name with a schema ("dbo.Foo", "[tSQLt].[Fail]"), and a bare name right after EXEC or EXECUTE.
// pageOf gets the name without brackets or quotes ("tSQLt.Fail") and answers with the page to
// link, or "" for none. Link marks already in the source are dropped. Works on the source with or
// without hidden marks.
SourceLinks MarkCataloguedNames(std::string_view source, const std::function<std::string(const std::string&)>& pageOf);

// Turns the marks into anchors to the targets, in order, once the text is HTML.
void InsertLinks(std::string& html, const std::vector<std::string>& targets);

}  // namespace tessary::output
