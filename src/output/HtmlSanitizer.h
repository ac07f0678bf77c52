#pragma once
// Authors' HTML (documentation tags, the project's Tessary.ini) made safe to put into a page.
#include <string>
#include <string_view>

namespace tessary::inline output {

// Parses the fragment as a browser would (HTML5, inside a <div>) and writes back only what an
// allow-list keeps: formatting, lists, tables, code, links and images whose targets are relative
// or http(s) (mailto for links). Scripts, styles, frames, forms, objects and their contents go;
// so do comments, event-handler and style attributes, and any other element, whose content stays.
// Text is escaped; line breaks come out as CR LF. The result is balanced markup, so a page can put
// it anywhere inside its body, and sanitising it again changes nothing.
std::string SanitizeHtml(std::string_view fragment);

// The text a reader sees in an HTML fragment: text nodes only (nothing of scripts or styles),
// entities decoded, runs of white space made one blank, trimmed.
std::string HtmlToText(std::string_view fragment);

// Whether a link target may stay: relative, or with the scheme http, https (or mailto, when
// allowed). Blanks and control characters around or inside the scheme do not hide it.
bool IsSafeUrl(std::string_view url, bool allowMailto);

}  // namespace tessary::output
