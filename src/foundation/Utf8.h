#pragma once
// Counting and cutting UTF-8 text by code points, and case folding for keys compared without
// regard to case. Invalid bytes count as one code point each, so nothing here fails.
#include <cstdint>
#include <string>
#include <string_view>

namespace tessary::inline foundation::utf8 {

int32_t CodePointCount(std::string_view text);
// The first n code points of text; a multi-byte character is never split.
std::string CutCodePoints(std::string_view text, int32_t n);
// Lower case for ASCII and the Latin-1 letters (U+00C0 to U+00DE), which covers the names
// that SQL scripts hold; other characters are left as they are.
std::string FoldCase(std::string_view text);

}  // namespace tessary::foundation::utf8
