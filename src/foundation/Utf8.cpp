#include "foundation/Utf8.h"

namespace tessary::inline foundation::utf8 {

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte length of the code point that starts at i: a lead byte and the continuation bytes it
// announces, as far as they are present.
size_t CodePointLength(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  const size_t expected = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  size_t n = 1;
  while (n < expected && i + n < text.size() && IsContinuation(text[i + n])) ++n;
  return n;
}

}  // namespace

int32_t CodePointCount(std::string_view text) {
  int32_t count = 0;
  for (size_t i = 0; i < text.size(); i += CodePointLength(text, i)) ++count;
  return count;
}

std::string CutCodePoints(std::string_view text, int32_t n) {
  size_t i = 0;
  for (int32_t count = 0; count < n && i < text.size(); ++count) i += CodePointLength(text, i);
  return std::string(text.substr(0, i));
}

std::string FoldCase(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      const auto d = static_cast<unsigned char>(out[i + 1]);
      if (d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = static_cast<char>(d + 32);
      ++i;
    }
  }
  return out;
}

}  // namespace tessary::foundation::utf8
