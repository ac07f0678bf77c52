/*
 * VB-style text functions on string_view: each takes 1-based positions, turns them into 0-based
 * offsets after clamping, and returns a new std::string. Text comparison folds ASCII letters only,
 * through LowerAscii. Replace with Text comparison finds its matches through InStr.
 */
#include "foundation/VbText.h"

#include <algorithm>

namespace tessary::inline foundation::vb {

static char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

static bool SameChar(char a, char b, Compare cmp) {
  return cmp == Compare::Binary ? a == b : LowerAscii(a) == LowerAscii(b);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// A start below 1 counts as 1; a start of Len(s) + 1 is still allowed, so "abc" with start 4 gives
// 4 for an empty find and 0 otherwise, and start 5 gives 0 for either.
int32_t InStr(int32_t start, std::string_view s, std::string_view find, Compare cmp) {
  if (start < 1) start = 1;
  const auto n = static_cast<int64_t>(s.size());
  if (start > n + 1) return 0;
  if (find.empty()) return start;
  if (cmp == Compare::Binary) {
    const auto p = s.find(find, static_cast<size_t>(start - 1));
    return p == std::string_view::npos ? 0 : static_cast<int32_t>(p + 1);
  }
  const auto it = std::search(s.begin() + (start - 1), s.end(), find.begin(), find.end(),
                              [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
  return it == s.end() ? 0 : static_cast<int32_t>(it - s.begin() + 1);
}

int32_t InStrRev(std::string_view s, std::string_view find, int32_t start, Compare cmp) {
  const auto n = static_cast<int64_t>(s.size());
  // The loop takes find's length off start, so a match must end at or before position start: in
  // "abcabc", find "bc" with start 5 gives 2, since the match at 5 would end at 6. A find longer
  // than start gives 0.
  if (start == -1) start = static_cast<int32_t>(n);
  if (start < 1 || start > n) return 0;
  if (find.empty()) return start;
  const int64_t m = static_cast<int64_t>(find.size());
  for (int64_t i = start - m; i >= 0; --i) {
    bool ok = true;
    for (int64_t j = 0; j < m && ok; ++j) ok = SameChar(s[i + j], find[j], cmp);
    if (ok) return static_cast<int32_t>(i + 1);
  }
  return 0;
}

std::string Mid(std::string_view s, int32_t start) {
  if (start < 1) start = 1;
  // A start past the end gives ""; substr stops at the end of s by itself.
  if (static_cast<size_t>(start) > s.size()) return {};
  return std::string(s.substr(static_cast<size_t>(start - 1)));
}

std::string Mid(std::string_view s, int32_t start, int32_t len) {
  if (start < 1) start = 1;
  if (len <= 0 || static_cast<size_t>(start) > s.size()) return {};
  // A len past the end is cut at the end by substr.
  return std::string(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(len)));
}

std::string Left(std::string_view s, int32_t len) {
  if (len <= 0) return {};
  return std::string(s.substr(0, static_cast<size_t>(len)));
}

std::string Right(std::string_view s, int32_t len) {
  if (len <= 0) return {};
  if (static_cast<size_t>(len) >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - static_cast<size_t>(len)));
}

std::string LTrim(std::string_view s) {
  const auto p = s.find_first_not_of(' ');
  return p == std::string_view::npos ? std::string() : std::string(s.substr(p));
}

std::string RTrim(std::string_view s) {
  const auto p = s.find_last_not_of(' ');
  return p == std::string_view::npos ? std::string() : std::string(s.substr(0, p + 1));
}

std::string Trim(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // The last non-space is found after the first, so the length cannot be negative.
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

std::string LCase(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = LowerAscii(c);
  return r;
}

std::string UCase(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = UpperAscii(c);
  return r;
}

std::string Space(int32_t n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }

std::string String(int32_t n, char c) { return n > 0 ? std::string(static_cast<size_t>(n), c) : std::string(); }

std::string Replace(std::string_view s, std::string_view find, std::string_view with, Compare cmp) {
  if (find.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;  // 0-based
  for (;;) {
    // InStr's 0 for no match becomes npos here through the wrap of size_t(0) - 1, so both
    // comparisons end the loop at the same test; pos + 1 turns the 0-based offset into InStr's
    // 1-based start.
    const size_t hit = cmp == Compare::Binary
                           ? s.find(find, pos)
                           : static_cast<size_t>(InStr(static_cast<int32_t>(pos) + 1, s, find, cmp)) - 1;
    if (hit == std::string_view::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(with);
    // The search goes on after the whole match, so "aaa" with find "aa" is replaced once and keeps
    // the last "a".
    pos = hit + find.size();
  }
  out.append(s.substr(pos));
  return out;
}

std::vector<std::string> Split(std::string_view s, std::string_view delimiter) {
  std::vector<std::string> parts;
  // An empty delimiter gives s whole as the only part.
  if (delimiter.empty()) {
    parts.emplace_back(s);
    return parts;
  }
  size_t from = 0;
  for (;;) {
    const auto p = s.find(delimiter, from);
    if (p == std::string_view::npos) break;
    parts.emplace_back(s.substr(from, p - from));
    from = p + delimiter.size();
  }
  // The rest after the last delimiter is always added, so "" gives one empty part and "a," gives
  // "a" and "".
  parts.emplace_back(s.substr(from));
  return parts;
}

}  // namespace tessary::foundation::vb
