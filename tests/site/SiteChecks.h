#pragma once
// Checks of a generated site that need no browser. The link checker: every link of every page
// (HTML and SVG) and every page that the site's data file names must reach a file of the folder,
// and a link to a part of a page (#id) an element of that page.
#include <filesystem>
#include <string>
#include <vector>

namespace tessary::test {

// One line per broken link: "page: link (why)". Links to other sites (http, https, mailto) are
// not followed; a javascript: link counts as broken.
std::vector<std::string> BrokenLinks(const std::filesystem::path& site);

// One line per script element of a page that is not one of the site's own script files:
// "page: <script> ..." (inline scripts, or files outside allowed).
std::vector<std::string> ForeignScripts(const std::filesystem::path& site, const std::vector<std::string>& allowed);

}  // namespace tessary::test
