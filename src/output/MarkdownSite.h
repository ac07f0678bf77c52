#pragma once
// The catalogue as GitHub-flavoured Markdown that renders on code-hosting sites: README.md with
// the overview, the summary lists, a table of every procedure and one of each other kind of
// object, and one page per procedure and object (named like its HTML page, "12_0.md", "tb_3.md")
// with the sections of that page. Links are relative, so the folder can be committed or published
// anywhere.
#include <string>
#include <utility>
#include <vector>

#include "foundation/Attributes.h"
#include "model/ProcDetails.h"

namespace tessary::inline output {

struct MarkdownSiteInput {
  std::string Title;                                  // the project's name
  std::string Overview;                               // the overview of Tessary.ini (HTML); may be empty
  const ProcDetails* Procs = nullptr;                 // after the link pass and the see-also resolution
  const Attributes* AppliesToDescriptions = nullptr;  // group -> description; may be null
  const Attributes* AppliesToMembers = nullptr;       // group -> member records; may be null
  const ObjectDetails* Objects = nullptr;             // after the link pass; may be null
};

struct MarkdownFile {
  std::string Name;  // relative to the output folder
  std::string Content;
};

// The nature categories a procedure belongs to, as its page lists them ("Uncategorized" for none).
std::vector<std::string> NatureCategories(const ProcDetail& p);

// README.md first, then the procedure pages in catalogue order, then the object pages.
std::vector<MarkdownFile> MarkdownSite(const MarkdownSiteInput& input);

// Writes the files into the folder (each whole or not at all), once none of them would replace a
// file that Tessary did not write there (see ClaimOutputFile); returns what went wrong, or empty.
std::string WriteMarkdownSite(const std::vector<MarkdownFile>& files, const std::string& folder);

}  // namespace tessary::output
