#pragma once
// What authors write into pages (documentation tags, extended properties, Tessary.ini) is HTML
// they mean as markup; before any page shows it, it goes through the allow-list sanitizer.
#include <string>

namespace tessary::inline model {
class ObjectDetails;
class ProcDetails;
}  // namespace tessary::inline model

namespace tessary::inline output {

// The author's HTML as a page may show it: hidden marks restored, then sanitised.
std::string SafeAuthorHtml(const std::string& text);

// Sanitises, in place, every text of the catalogue that pages show as HTML: descriptions of the
// procedures, parameters, return values, result sets and their columns, the descriptions of
// executed procedures ("##EP") and page headers. Run it before the link pass, which copies
// descriptions into the called and calling links. Texts shared by several records are sanitised
// once more, which changes nothing.
void SanitizeAuthorText(ProcDetails& procs);
// The same for the other objects: their descriptions and those of their parameters and columns.
void SanitizeAuthorText(ObjectDetails& objects);

}  // namespace tessary::inline output
