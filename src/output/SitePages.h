#pragma once
// The site's part of a run: every page loads the site's script, and after the summary pages the
// site's own files and pages go beside them.
namespace tessary {

class HTMLGenerator;

// The page templates, read once per run, load the site's stylesheet, data and script.
void AddSiteToTemplates(HTMLGenerator& gen);

// Writes the call graphs, the site data, the search index, the site's script and stylesheet, the
// index page (A to Z) and the search page, and index.html, the start page again for web servers
// that open index.html. Every file is listed for the clean-up; none goes into the help project.
void WriteSite(HTMLGenerator& gen);

}  // namespace tessary
