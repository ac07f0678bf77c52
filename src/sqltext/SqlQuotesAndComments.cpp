#include "sqltext/SqlQuotesAndComments.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"

namespace tessary::inline sqltext {

namespace {

using vb::Len;

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// The "--" check of IsValidSQL from the last line feed and the last "--" at or before the element
// (1-based, 0 = none); empty when it does not settle the question.
std::optional<bool> LineCommentVerdict(int32_t lineFeed, int32_t dashes) {
  // Both arguments are 1-based InStrRev results. In "a--b\nc" at position 6, the line feed (5)
  // follows the dashes (2), so the element is code. Dashes with no line feed before them put the
  // element inside a comment.
  if (lineFeed > 0 && dashes > 0) return lineFeed >= dashes;
  if (dashes > 0) return false;
  return std::nullopt;
}

bool DecideValidity(const detail::BlockFacts& f, bool verbose) {
  const bool oB = f.openBefore, cB = f.closeBefore, oA = f.openAfter, cA = f.closeAfter;
  // With no block-comment mark on either side, nothing can enclose the element, so it is code.
  if (!oB && !cB && !oA && !cA) return true;
  // An opener before the element with no closer anywhere means the element may sit in an
  // unfinished comment, so the warning is always logged.
  if (oB && !cB && !cA) {
    WriteLog(
        "IsValidSQL has found an opening element, but no closing element.  The batch will be treated as a "
        "fragment.  Parsing errors may result.",
        LogAlways);
    return false;
  }
  // The masks are checked in this order, so each case assumes the earlier ones failed. An open and
  // a close before plus an open after reads as code whatever the close after is.
  if (oB && cB && oA) return true;
  if (!oB && !cB && oA && cA) return true;
  // A close after with no open after it ends a comment that is still open at the element.
  if (oB && cB && !oA && cA) return false;
  if (oB && !cB && !oA && cA) {
    if (verbose)
      WriteLog(
          "We are contained within a multiline comment block.  The string will be considered a fragment not "
          "valid SQL.",
          LogAlways);
    return false;
  }
  if (oB && cB && !oA && !cA) return true;
  if (!oB && !cB && !oA && cA) {
    if (f.closeAfterInLineComment) return true;
    WriteLog(
        "IsValidSQL found batch with a close but no opens.  Unable to determine if the batch string is a "
        "fragment or not.  The batch will be treated as a fragment.  Parsing errors may result.",
        LogAlways);
    return false;
  }
  // Every other mask, such as an open after with no close after, is logged with its four flags and
  // treated as a fragment.
  WriteLog(std::string("IsValidSQL found indeterminate batch.  The batch will be treated as a fragment.  Parsing "
                       "errors may result. Check mask: [") +
               TrueFalse(oB) + ", " + TrueFalse(cB) + ", " + TrueFalse(oA) + ", " + TrueFalse(cA) + "]",
           LogAlways);
  return false;
}

void LogInvalidPosition() { WriteLog("IsValidSQL called with invalid position", LogAlways); }

// 0-based starts of the matches of pattern in s that count as code: the text before them is not
// inside a string. The quote counts run along the matches instead of restarting at each one.
std::vector<int32_t> MarksOutsideStrings(std::string_view s, const char* pattern) {
  std::vector<int32_t> out;
  int32_t apostrophes = 0, doubleQuotes = 0;
  size_t counted = 0;
  // Each character is counted once across all matches, so the scan stays linear however many
  // matches there are.
  for (const auto& m : Regex(pattern).Execute(s)) {
    for (; counted < static_cast<size_t>(m.FirstIndex); ++counted) {
      apostrophes += s[counted] == '\'';
      doubleQuotes += s[counted] == '"';
    }
    // Even counts of both quote kinds before the match mean it stands outside strings, as seen
    // from the start of s.
    if (apostrophes % 2 == 0 && doubleQuotes % 2 == 0) out.push_back(m.FirstIndex);
  }
  return out;
}

bool AnyOpenOutsideLineComment(std::string_view s, const std::vector<int32_t>& opens) {
  // Each opener is tested only against the text before it, from the start of s. The direction of
  // the walk does not change the answer.
  return std::any_of(opens.rbegin(), opens.rend(),
                     [&](int32_t o) { return !IsInSingleLineComment(s.substr(0, static_cast<size_t>(o))); });
}

detail::BlockFacts PlainBlockFacts(std::string_view text, int32_t position, int32_t backOff) {
  const int32_t n = Len(text);
  // position is 1-based. With backOff 1 and position 10 the split is 9, so before is text[0, 9)
  // and ends just before the element. The clamp keeps split within 0 .. n.
  const auto split = static_cast<size_t>(std::clamp<int64_t>(int64_t{position} - backOff, 0, n));
  const std::string_view before = text.substr(0, split), after = text.substr(split);
  detail::BlockFacts f;

  const auto closesAfter = MarksOutsideStrings(after, "\\*/");
  f.closeAfter = !closesAfter.empty();
  const int32_t a = f.closeAfter && closesAfter.front() != 0 ? closesAfter.front() : position;
  const std::string_view afterHead = after.substr(0, static_cast<size_t>(std::min(a, Len(after))));
  // Quote counting starts again at the split, so strings are judged as seen from the element, not
  // from the start of the text.
  f.openAfter = AnyOpenOutsideLineComment(afterHead, MarksOutsideStrings(afterHead, "/\\*"));
  f.closeAfterInLineComment = IsInSingleLineComment(afterHead);

  const auto closesBefore = MarksOutsideStrings(before, "\\*/");
  f.closeBefore = !closesBefore.empty();
  const int32_t b = f.closeBefore && closesBefore.back() != 0 ? closesBefore.back() : position;
  const std::string_view head = text.substr(0, static_cast<size_t>(std::min(b, n)));
  f.openBefore = AnyOpenOutsideLineComment(head, MarksOutsideStrings(head, "/\\*"));
  return f;
}

// Index of the last element <= value, or -1.
int32_t LastAtOrBefore(const std::vector<int32_t>& sorted, int64_t value) {
  // Returns the element itself, not its index. A value below the first element, such as -2, gives
  // -1.
  const auto it = std::upper_bound(sorted.begin(), sorted.end(), value, [](int64_t v, int32_t e) { return v < e; });
  return it == sorted.begin() ? -1 : *(it - 1);
}

// The first element >= value, or -1.
int32_t FirstAtOrAfter(const std::vector<int32_t>& sorted, int64_t value) {
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), value, [](int32_t e, int64_t v) { return e < v; });
  return it == sorted.end() ? -1 : *it;
}

}  // namespace

std::string GetQuotedValue(std::string_view text, std::string_view openMark, std::string_view closeMark,
                           int32_t& endPosition) {
  return WithPrefix("modHelper::GetQuotedValue::$", [&] {
    // s is 1-based. The search for the close starts right after the opening mark.
    const int32_t s = vb::InStr(text, openMark);
    if (s == 0) {
      endPosition = 0;
      return std::string(text);
    }
    int32_t remembered = 0, end = 0;
    int32_t c = vb::InStr(s + Len(openMark), text, closeMark);
    while (c > 0) {
      const int32_t after = c + Len(closeMark);
      // In "'it''s' x" the close at 4 is followed by "'" at 5, so the search resumes at 6 and
      // finds 7. That close is followed by a blank, so end is 7.
      if (vb::Mid(text, after, Len(openMark)) != openMark) {
        end = c;
        break;
      }
      // A doubled mark stands for the mark itself inside the value.
      remembered = c;
      c = vb::InStr(after + Len(openMark), text, closeMark);
    }
    // Without a lone close, the value runs to the last doubled mark. With none, end 1 keeps only
    // the opening mark when it starts the text.
    if (end == 0) end = remembered > 0 ? remembered : 1;
    endPosition = end;
    // Continuing the example, Mid(text, 1, 7) gives "'it''s'" with marks and the doubled mark
    // kept, and endPosition is 7.
    return vb::Mid(text, s, end - s + 1);
  });
}

std::string GetSingleQuotedValue(std::string_view text, int32_t& endPosition) {
  return WithPrefix("modHelper::GetSingleQuotedValue::$", [&] { return GetQuotedValue(text, "'", "'", endPosition); });
}

std::string GetSingleQuotedValue(std::string_view text) {
  int32_t end = 0;
  return GetSingleQuotedValue(text, end);
}

std::string GetDoubleQuotedValue(std::string_view text, int32_t& endPosition) {
  return WithPrefix("modHelper::GetDoubleQuotedValue::$",
                    [&] { return GetQuotedValue(text, "\"", "\"", endPosition); });
}

std::string GetDoubleQuotedValue(std::string_view text) {
  int32_t end = 0;
  return GetDoubleQuotedValue(text, end);
}

int32_t BracketEnd(std::string_view text) {
  // Index 0 is taken to be the opening "[". In "[a]]b]" the pair at 2 and 3 is skipped, and the
  // "]" at index 5 gives 6.
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] != ']') continue;
    if (i + 1 < text.size() && text[i + 1] == ']') {
      ++i;
      continue;
    }
    return static_cast<int32_t>(i) + 1;
  }
  return 0;
}

std::string GetParenValue(std::string_view text, bool includeParens, int32_t& endPosition) {
  return WithPrefix("modHelper::GetParenValue::$", [&] {
    const auto s = text.find('(');
    if (s == std::string_view::npos) {
      endPosition = Len(text);
      return std::string(text);
    }
    int32_t depth = 1;
    size_t lastClose = std::string_view::npos;
    // The loop ends when the depth returns to zero. In unbalanced text it runs to the end, and
    // lastClose is the last ")" seen.
    for (size_t i = s + 1; i < text.size() && depth > 0; ++i) {
      if (text[i] == '(') {
        ++depth;
      } else if (text[i] == ')') {
        --depth;
        lastClose = i;
      }
    }
    if (lastClose == std::string_view::npos) {
      endPosition = 0;
      return std::string();
    }
    // For "f(a(b)c) d", s is 1 and lastClose is 7, so endPosition is 8 and the value is "(a(b)c)"
    // or "a(b)c".
    endPosition = static_cast<int32_t>(lastClose + 1);
    return includeParens ? std::string(text.substr(s, lastClose - s + 1))
                         : std::string(text.substr(s + 1, lastClose - s - 1));
  });
}

std::string GetParenValue(std::string_view text, bool includeParens) {
  int32_t end = 0;
  return GetParenValue(text, includeParens, end);
}

bool IsInString(std::string_view text) {
  return WithPrefix("modHelper::IsInString::$", [&] {
    // The apostrophe test decides first: an odd count gives true whatever the double quotes are.
    const auto apostrophes = std::count(text.begin(), text.end(), '\'');
    if (apostrophes % 2 != 0) return true;
    return std::count(text.begin(), text.end(), '"') % 2 != 0;
  });
}

namespace {

// The word that ends at end of text (after blanks), lower-cased.
std::string WordBefore(std::string_view text, size_t end) {
  while (end > 0 && vb::IsSpace(text[end - 1])) --end;
  // The run of letters, digits and underscores is taken back to the start of the word. No such run
  // gives the empty string.
  size_t start = end;
  while (start > 0 && (vb::IsAlnum(text[start - 1]) || text[start - 1] == '_')) --start;
  return vb::LCase(text.substr(start, end - start));
}

}  // namespace

// A fresh scanner is built on each call, so each call reads the code from its start.
bool IsInPrintedString(std::string_view code, size_t at) { return PrintedStrings(code).Contain(at); }

size_t PrintedStrings::OpeningApostrophe(size_t at) {
  // A position earlier than the one already read cannot be answered from the current state, so the
  // scanner starts over.
  if (at < read_) *this = PrintedStrings(code_);
  for (; read_ < at && read_ < code_.size(); ++read_) {
    const char c = code_[read_];
    if (close_) {
      // Inside a string or name only its own closing mark counts. Its offset is kept so that a
      // mark opening right after it can be seen as doubled.
      if (c == close_) close_ = 0, closedAt_ = read_;
    } else if (c == '\'' || c == '[' || c == '"') {
      close_ = c == '[' ? ']' : c;
      if (closedAt_ + 1 != read_ || c == '[') open_ = read_;  // a doubled mark goes on with the same string
    }
  }
  // Only apostrophe strings are literals. Inside a name or outside any region the result is npos.
  return close_ == '\'' ? open_ : std::string_view::npos;
}

bool PrintedStrings::Contain(size_t at) {
  size_t open = OpeningApostrophe(at);
  if (open == std::string_view::npos) return false;
  // An N prefix belongs to the literal, so the word before is looked for ahead of it.
  if (open > 0 && (code_[open - 1] == 'N' || code_[open - 1] == 'n')) --open;
  // For "PRINT N'hi'" asked at the "h" (offset 8), open is 7, then 6 after stepping over the N.
  // The word before that is "print".
  if (WordBefore(code_, open) == "print") return true;
  size_t paren = open;
  while (paren > 0 && vb::IsSpace(code_[paren - 1])) --paren;
  // Otherwise the literal must be the first argument of "raiserror(". Blanks are allowed before
  // the parenthesis and between it and the quote.
  return paren > 0 && code_[paren - 1] == '(' && WordBefore(code_, paren - 1) == "raiserror";
}

bool IsInSingleLineComment(std::string_view text) {
  return WithPrefix("modHelper::IsInSingleLineComment::$", [&] {
    // The last "--" comes after the last line feed exactly when a backward scan meets "--" first.
    for (size_t i = text.size(); i-- > 0;) {
      if (text[i] == '\n') return false;
      if (text[i] == '-' && i + 1 < text.size() && text[i + 1] == '-') return true;
    }
    return false;
  });
}

bool IsInMarkedComment(std::string_view text, int32_t position) {
  return WithPrefix("modHelper::IsInMarkedComment::$", [&] {
    const std::string start(1, kRegionCommentStart), end(1, kRegionCommentEnd);
    const int32_t s0 = vb::InStrRev(text, start, position), e0 = vb::InStrRev(text, end, position);
    const int32_t s1 = vb::InStr(position, text, start), e1 = vb::InStr(position, text, end);
    // The last start must follow the last end. A later start counts against it only when it comes
    // before the next end.
    return s0 > e0 && (s1 == 0 || s1 >= e1);
  });
}

bool IsValidSQL(std::string_view text, int32_t position, int32_t backOff, bool checkLineComment, bool verbose) {
  return WithPrefix("modHelper::IsValidSQL::", [&] {
    // Positions are 1-based. A position of 0 or less is logged and treated as not code.
    if (position < 1) {
      LogInvalidPosition();
      return false;
    }
    if (checkLineComment) {
      // When the "--" check settles the case, block comments are not examined at all.
      const auto verdict = LineCommentVerdict(vb::InStrRev(text, "\n", position), vb::InStrRev(text, "--", position));
      if (verdict) return *verdict;
    }
    return DecideValidity(PlainBlockFacts(text, position, backOff), verbose);
  });
}

std::vector<RegexMatch> GetPatternMatches(std::string_view literal, std::string_view text) {
  return WithPrefix("modHelper::GetPatternMatches::", [&] {
    // "\", "|", "{" and "}" are left as they are: a backslash in the literal keeps its pattern meaning.
    std::string pattern;
    for (const char c : literal) {
      // Only these metacharacters get a backslash. In "a.b" the dot becomes "\.", while "a|b"
      // still matches either word.
      if (std::string_view("*+?[]()^$.").find(c) != std::string_view::npos) pattern += '\\';
      pattern += c;
    }
    // Compiled here rather than through the process-wide cache: literals are names from the scripts.
    return RegExp(pattern, RxGlobal | RxIgnoreCase).Execute(text);
  });
}

// ---- SqlTextIndex ----

namespace {
// The characters that the index records; every other one only carries the quote parity on.
constexpr std::array<bool, 256> kIndexed = [] {
  std::array<bool, 256> indexed{};
  // Only these characters change what the index records. "-", "*" and "/" count only when the next
  // character completes their pair.
  for (const char c : {'\n', '-', '*', '/', '\'', '"', kRegionCommentStart, kRegionCommentEnd})
    indexed[static_cast<unsigned char>(c)] = true;
  return indexed;
}();
}  // namespace

// parity_ has one entry per boundary 0 .. length, so parity_[k] describes the text before index k.
SqlTextIndex::SqlTextIndex(std::string_view text) : length_(Len(text)), parity_(text.size() + 1, 0) {
  uint8_t parity = 0;
  int32_t lastLineFeed = -1;
  for (int32_t i = 0; i < length_; ++i) {
    const char c = text[static_cast<size_t>(i)];
    if (!kIndexed[static_cast<unsigned char>(c)]) {
      // Other characters only carry the parity forward, which keeps the loop cheap on ordinary
      // text.
      parity_[static_cast<size_t>(i) + 1] = parity;
      continue;
    }
    const char next = i + 1 < length_ ? text[static_cast<size_t>(i) + 1] : '\0';
    if (c == '\n') {
      lineFeeds_.push_back(i);
      lastLineFeed = i;
    } else if (c == '-' && next == '-') {
      dashes_.push_back(i);
    } else if (c == '*' && next == '/') {
      // Closes and opens are filed by the quote parity before them. A query can then pick those
      // outside strings as seen from any split of the same parity.
      closes_[parity].push_back(i);
    } else if (c == '/' && next == '*') {
      Opens& o = opens_[parity];
      o.at.push_back(i);
      // The leaf is the last "--" of the opener's own line before it, or -1 when that line has
      // none so far.
      o.dashMin.push_back(!dashes_.empty() && dashes_.back() > lastLineFeed ? dashes_.back() : -1);
    } else if (c == kRegionCommentStart) {
      markStarts_.push_back(i);
    } else if (c == kRegionCommentEnd) {
      markEnds_.push_back(i);
    }
    // The bits flip after the marks are recorded, so a mark's class is the parity before it. Each
    // quote kind flips only its own bit.
    if (c == '\'') parity ^= 1;
    if (c == '"') parity ^= 2;
    parity_[static_cast<size_t>(i) + 1] = parity;
  }
  for (Opens& o : opens_) {
    // The leaves (the dashes, gathered above) go behind the inner nodes.
    const size_t n = o.dashMin.size();
    // Nodes are filled from n - 1 down to 1, so both children 2k and 2k + 1 are ready; slot 0
    // stays unused. With n = 3, leaves sit at 3 .. 5, and node 1 takes min(node 2, leaf 3).
    o.dashMin.insert(o.dashMin.begin(), n, 0);
    for (size_t k = n; k-- > 1;) o.dashMin[k] = std::min(o.dashMin[2 * k], o.dashMin[2 * k + 1]);
  }
}

bool SqlTextIndex::StringIn(int32_t from, int32_t to) const {
  // A differing bit means an odd count of that quote kind in [from, to), which is IsInString's
  // test on that slice.
  return (parity_[static_cast<size_t>(from)] ^ parity_[static_cast<size_t>(to)]) != 0;
}

bool SqlTextIndex::LineCommentIn(int32_t from, int32_t to) const {
  // A "--" must start at or before to - 2 to lie whole inside the slice. It must also start no
  // earlier than from and follow the slice's last line feed.
  const int32_t dashes = LastAtOrBefore(dashes_, int64_t{to} - 2);
  return dashes >= from && dashes > LastAtOrBefore(lineFeeds_, int64_t{to} - 1);
}

// Whether a "/*" starting in [from, lastStart] stands outside any "--" comment of the text that
// begins at lineStart, i.e. the last "--" of its line before it lies before lineStart.
bool SqlTextIndex::CodeOpenIn(const Opens& opens, int32_t from, int32_t lastStart, int32_t lineStart) const {
  // Openers l .. r - 1 are those whose start lies in [from, lastStart]. When there are none, the
  // result is false.
  const auto l = static_cast<size_t>(std::lower_bound(opens.at.begin(), opens.at.end(), from) - opens.at.begin());
  const auto r = static_cast<size_t>(std::upper_bound(opens.at.begin(), opens.at.end(), lastStart) - opens.at.begin());
  if (l >= r) return false;
  // The minimum of the leaves l .. r - 1, walked up from both ends.
  const size_t n = opens.at.size();
  int32_t least = std::numeric_limits<int32_t>::max();
  // The query covers a half-open range. With n = 4, l = 1 and r = 3, the walk takes leaves 5 and 6
  // and stops, which covers openers 1 and 2.
  for (size_t lo = l + n, hi = r + n; lo < hi; lo /= 2, hi /= 2) {
    if (lo & 1) least = std::min(least, opens.dashMin[lo++]);
    if (hi & 1) least = std::min(least, opens.dashMin[--hi]);
  }
  // A leaf below lineStart, -1 included, is an opener whose line holds no "--" inside the examined
  // text, so that opener is code.
  return least < lineStart;
}

namespace {
// 0-based [from, to) of vb::Mid(text, start, length) in a text of length n.
std::pair<int32_t, int32_t> MidRange(int32_t n, int32_t start, int32_t length) {
  // A start below 1 acts as 1. For n = 10, start 3 and length 20, the range is [2, 10).
  const int32_t from = std::max(start, 1) - 1;
  if (from >= n || length <= 0) return {0, 0};
  return {from, static_cast<int32_t>(std::min<int64_t>(n, int64_t{from} + length))};
}
}  // namespace

// The clamp lets Left ask for more characters than the text holds.
bool SqlTextIndex::IsInStringLeft(int32_t length) const { return StringIn(0, std::clamp(length, 0, length_)); }

bool SqlTextIndex::IsInStringMid(int32_t start, int32_t length) const {
  const auto [from, to] = MidRange(length_, start, length);
  return StringIn(from, to);
}

bool SqlTextIndex::IsInSingleLineCommentLeft(int32_t length) const {
  return LineCommentIn(0, std::clamp(length, 0, length_));
}

bool SqlTextIndex::IsInSingleLineCommentMid(int32_t start, int32_t length) const {
  const auto [from, to] = MidRange(length_, start, length);
  return LineCommentIn(from, to);
}

bool SqlTextIndex::IsInMarkedComment(int32_t position) const {
  const bool inText = position >= 1 && position <= length_;
  // Mark positions are 0-based, so adding 1 gives 1-based values with 0 for none. Outside the text
  // the backward search is not made.
  const int32_t s0 = inText ? LastAtOrBefore(markStarts_, position - 1) + 1 : 0;
  const int32_t e0 = inText ? LastAtOrBefore(markEnds_, position - 1) + 1 : 0;
  const int32_t from = std::max(position, 1) - 1;
  // from is the 0-based index of position, so a mark at position itself counts as following it.
  const int32_t s1 = FirstAtOrAfter(markStarts_, from) + 1, e1 = FirstAtOrAfter(markEnds_, from) + 1;
  return s0 > e0 && (s1 == 0 || s1 >= e1);
}

detail::BlockFacts SqlTextIndex::BlockCommentFacts(int32_t position, int32_t backOff) const {
  // This is the same split as the plain path: the after-part starts at index split, and before is
  // [0, split).
  const auto split = static_cast<int32_t>(std::clamp<int64_t>(int64_t{position} - backOff, 0, length_));
  detail::BlockFacts f;
  // A mark outside strings as seen from split has the same quote parity as split itself.
  const int cls = ClassAt(split);
  // The first close at or after split with the same quote parity as split has an even number of
  // quotes between them, so it lies outside strings.
  const int32_t close = FirstAtOrAfter(closes_[cls], split);
  f.closeAfter = close >= 0;
  // a is the length of the after-text up to that close, or position, as in the plain path.
  const int32_t a = f.closeAfter && close != split ? close - split : position;
  const auto afterEnd = static_cast<int32_t>(std::min<int64_t>(length_, int64_t{split} + a));
  // An opener fits in the after-text when it starts by split + a - 2. Its "--" counts only when
  // that lies at or after split, where the after-text begins.
  f.openAfter =
      CodeOpenIn(opens_[cls], split, static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{split} + a - 2)), split);
  // This is IsInSingleLineComment on the after-text up to its first close.
  f.closeAfterInLineComment = LineCommentIn(split, afterEnd);

  // Closes in the before-text are judged from the start of the text, so only class 0 applies. A
  // close must end by split to lie inside [0, split).
  const int32_t closeBefore = LastAtOrBefore(closes_[0], int64_t{split} - 2);
  f.closeBefore = closeBefore >= 0;
  const int32_t b = f.closeBefore && closeBefore != 0 ? closeBefore : position;
  // The openers of class 0 that end before b are checked, with "--" counted from the start of the
  // text.
  f.openBefore = CodeOpenIn(opens_[0], 0, b - 2, 0);
  return f;
}

bool SqlTextIndex::IsValidSQL(int32_t position, int32_t backOff, bool checkLineComment, bool verbose) const {
  return WithPrefix("modHelper::IsValidSQL::", [&] {
    if (position < 1) {
      LogInvalidPosition();
      return false;
    }
    // Beyond the end of the text the line check is skipped here.
    if (checkLineComment && position <= length_) {
      // Both lookups give 1-based values with 0 for none. A "--" must start by index position - 2
      // to lie within the first position characters.
      const auto verdict = LineCommentVerdict(LastAtOrBefore(lineFeeds_, position - 1) + 1,
                                              LastAtOrBefore(dashes_, int64_t{position} - 2) + 1);
      if (verdict) return *verdict;
    }
    return DecideValidity(BlockCommentFacts(position, backOff), verbose);
  });
}

}  // namespace tessary::sqltext
