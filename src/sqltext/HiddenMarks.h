#pragma once
// Hidden marks: control characters that stand for quote and comment marks while they sit inside
// a string or a comment, so that searches for those marks find only the real ones. Every
// replacement keeps the length of the text, so positions found before hiding stay valid.
#include <string>
#include <string_view>

#include "sqltext/ReservedMarks.h"

namespace tessary::inline sqltext {

// Each hides every occurrence of its marks, in the order given, so that only the delimiter of the
// span being protected stays visible.
std::string HideInLineComment(std::string_view text);   // ', ", "/*", "*/"   (after "--")
std::string HideInSingleQuotes(std::string_view text);  // ", "--", "/*", "*/" (inside '...')
std::string HideInDoubleQuotes(std::string_view text);  // ', "--", "/*", "*/" (inside "...")
std::string HideInBlockComment(std::string_view text);  // ', ", "--"          (inside /* ... */)
std::string HideInBrackets(std::string_view text);      // ', ", "--", "/*", "*/" (inside [...])
std::string HideDashes(std::string_view text);          // "--"                (pre-formatted comment text)

// Turns every hidden mark back into what it stands for; a hidden "/*" or "*/" comes back as itself.
std::string RestoreHiddenMarks(std::string_view text);

}  // namespace tessary::sqltext
