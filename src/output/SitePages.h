#pragma once
// The site's part of a run: every page loads the site's script, and after the summary pages the
// site's own files and pages go beside them.
#include "model/ProcDetails.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"

namespace tessary::inline output {

// The page templates, read once per run, load the site's stylesheet, data and script.
void AddSiteToTemplates(PageTemplates& templates);

// Writes the call graphs, the site data, the search index, the site's script and stylesheet, the
// index page (A to Z) and the search page, and index.html, the start page again for web servers
// that open index.html. Every file is listed for the clean-up; the help project, written before,
// lists none of them.
void WriteSite(const PageSetup& setup, const Catalogue& catalogue, OutputLists& lists);

}  // namespace tessary::output
