#pragma once
// Taking one SQL expression off the front of a text: the first element, extended while an
// operator, a dot or a CASE construct says the expression goes on. The result is always exactly
// the source characters it covers (blanks included), so callers advance by its length.
#include <cstdint>
#include <string>
#include <string_view>

namespace tessary::inline sqltext {

// The expression at the start of text (which must start at the expression). nested is true only
// for the function's own reads of an expression's parts. endPosition = length of the result + 1.
// Empty (with a log line) when nothing can be read. Any nesting depth is safe.
std::string GetExpression(std::string_view text, std::string_view objectName, bool nested, int32_t& endPosition);
std::string GetExpression(std::string_view text, std::string_view objectName, bool nested = false);

// Finds the END that closes a CASE construct; text may begin with CASE or with what follows it.
// With checkEnd, offset receives the position just after that END (0 when none) and the result
// says whether what follows the END looks like the end of an expression (a ",", the end of the
// text, a statement keyword, FROM, INTO, AS, "=", or a word ending with ","). Without checkEnd the
// result is false and offset 0.
bool OffsetForCase(std::string_view text, bool checkEnd, std::string_view objectName, int32_t& offset);

}  // namespace tessary::sqltext
