#pragma once
// VB-style text operations with 1-based positions. Out-of-range arguments clamp instead of
// failing, which is what the analysis algorithms rely on: Mid past the end gives "", InStr
// with a start past the end gives 0, Left/Right with a negative count give "".
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::inline foundation::vb {

enum class Compare { Binary, Text };  // Text: ASCII case-insensitive

// Position (1-based) of find in s at or after start; 0 when absent. An empty find returns start
// when start <= Len(s) + 1 (as VB does), else 0.
int32_t InStr(int32_t start, std::string_view s, std::string_view find, Compare cmp = Compare::Binary);
inline int32_t InStr(std::string_view s, std::string_view find, Compare cmp = Compare::Binary) {
  return InStr(1, s, find, cmp);
}
// Last position (1-based) of find in s that starts at or before start (-1: from the end); 0 when absent.
int32_t InStrRev(std::string_view s, std::string_view find, int32_t start = -1, Compare cmp = Compare::Binary);

std::string Mid(std::string_view s, int32_t start);               // from start to the end
std::string Mid(std::string_view s, int32_t start, int32_t len);  // len characters from start
std::string Left(std::string_view s, int32_t len);
std::string Right(std::string_view s, int32_t len);
inline int32_t Len(std::string_view s) { return static_cast<int32_t>(s.size()); }

// Trim functions remove the space character only (tabs and line breaks stay), as VB does.
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

std::string LCase(std::string_view s);  // ASCII letters only; UTF-8 bytes are left alone
std::string UCase(std::string_view s);
std::string Space(int32_t n);
std::string String(int32_t n, char c);

// Replaces every occurrence of find (left to right, non-overlapping).
std::string Replace(std::string_view s, std::string_view find, std::string_view with, Compare cmp = Compare::Binary);
std::vector<std::string> Split(std::string_view s, std::string_view delimiter);

bool EqualsNoCase(std::string_view a, std::string_view b);
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// std::isspace and std::isalnum of the current locale, without a call for the bytes below 0x80,
// which every locale classes as ASCII does; the others are asked of the locale.
inline bool IsSpace(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x80 ? (u == ' ' || (u >= '\t' && u <= '\r')) : std::isspace(u) != 0;
}
inline bool IsAlnum(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x80) return std::isalnum(u) != 0;
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

}  // namespace tessary::foundation::vb
