#pragma once
// Questions every reader of SQL text keeps asking: where a quoted value or a parenthesised group
// ends, whether a position lies inside a string or a comment, and whether an element found by a
// search is SQL code rather than comment. Positions are 1-based, 0 = not found. Every function
// reports a failure with its "modHelper::<name>::" prefix and rethrows it.
//
// For many questions about one text use SqlTextIndex below: it answers from work done once per
// text instead of rescanning the text for every position.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Regex.h"
#include "sqltext/ReservedMarks.h"

namespace tessary::inline sqltext {

// The quoted value at the start of text, marks included; a doubled mark inside ("''") does not
// close it. No openMark in text: the whole text, endPosition 0. No closing mark: the opening mark
// alone (or up to the last doubled mark), endPosition 1 (or that mark's position).
std::string GetQuotedValue(std::string_view text, std::string_view openMark, std::string_view closeMark,
                           int32_t& endPosition);
std::string GetSingleQuotedValue(std::string_view text, int32_t& endPosition);
std::string GetSingleQuotedValue(std::string_view text);
std::string GetDoubleQuotedValue(std::string_view text, int32_t& endPosition);
std::string GetDoubleQuotedValue(std::string_view text);

// The 1-based position of the "]" that closes the "[" at the start of text ("]]" inside stands
// for "]"); 0 when it is not closed.
int32_t BracketEnd(std::string_view text);

// The first balanced parenthesised group, with or without its parentheses; endPosition is its
// closing ")". Unbalanced: up to the last ")" found. No "(": the whole text, endPosition = its
// length. No ")" after the "(": empty, endPosition 0. Iterative, so any nesting depth is safe.
std::string GetParenValue(std::string_view text, bool includeParens, int32_t& endPosition);
std::string GetParenValue(std::string_view text, bool includeParens);

// True when text holds an odd number of apostrophes, or else an odd number of double quotes
// (the end of text lies inside an open string literal).
bool IsInString(std::string_view text);
// True when position at of code (comments removed) lies inside a string literal that PRINT or
// RAISERROR shows: text for a reader, which runs nothing. [...] and "..." are names, not strings.
bool IsInPrintedString(std::string_view code, size_t at);

// IsInPrintedString for many positions of one code: asked in increasing order, the code is read
// once up to each position, not again from its start for each (a batch of thousands of
// procedures asks at each of their statements). A position before the last asked reads again.
class PrintedStrings {
 public:
  explicit PrintedStrings(std::string_view code) : code_(code) {}
  bool Contain(size_t at);

 private:
  // The offset of the apostrophe that opens the string literal around at, or npos outside strings.
  size_t OpeningApostrophe(size_t at);

  std::string_view code_;
  size_t read_ = 0;  // the code before it is read
  char close_ = 0;   // the mark that ends what is being read: ' ] or "
  size_t open_ = std::string_view::npos, closedAt_ = std::string_view::npos;
};
// True when the last "--" of text comes after its last line feed. Strings are not considered.
bool IsInSingleLineComment(std::string_view text);
// True when position lies between a kRegionCommentStart and the next kRegionCommentEnd.
bool IsInMarkedComment(std::string_view text, int32_t position);

// True when the element found at position lies in SQL code, outside every comment. backOff (1 or
// 0) moves the split between the text before and after the element; checkLineComment looks at
// "--" comments first. Writes the run-log lines of the undecidable cases (the one of an element
// inside a block comment only when verbose).
bool IsValidSQL(std::string_view text, int32_t position, int32_t backOff, bool checkLineComment, bool verbose);

// Every case-insensitive match of literal in text. The literal is escaped except for "\", "|",
// "{" and "}", which keep their pattern meaning.
std::vector<RegexMatch> GetPatternMatches(std::string_view literal, std::string_view text);

namespace detail {
// What IsValidSQL decides on when line comments did not settle it.
struct BlockFacts {
  bool openBefore = false, closeBefore = false, openAfter = false, closeAfter = false;
  bool closeAfterInLineComment = false;  // the after-text before its first close ends in a "--" comment
};
}  // namespace detail

// SqlTextIndex: the answers of IsInString, IsInSingleLineComment, IsInMarkedComment and
// IsValidSQL for many positions of one text, from positions and prefix counts gathered once
// (O(n) to build; each question O(1) or O(log n)). Each method gives exactly the answer (and
// writes exactly the log lines) of the plain function named in its comment.
//
//   SqlTextIndex index(body);                       // once per text
//   for (const auto& m : matches)
//     if (index.IsValidSQL(m.FirstIndex + 1, 1, true, false)) ...
//
// The index describes the text as it was when built: rebuild it after changing the text.
// It keeps no reference to the text.
class SqlTextIndex {
 public:
  explicit SqlTextIndex(std::string_view text);

  int32_t Length() const { return length_; }

  // IsInString(vb::Left(text, length))
  bool IsInStringLeft(int32_t length) const;
  // IsInString(vb::Mid(text, start, length))
  bool IsInStringMid(int32_t start, int32_t length) const;
  // IsInSingleLineComment(vb::Left(text, length))
  bool IsInSingleLineCommentLeft(int32_t length) const;
  // IsInSingleLineComment(vb::Mid(text, start, length))
  bool IsInSingleLineCommentMid(int32_t start, int32_t length) const;
  // IsInMarkedComment(text, position)
  bool IsInMarkedComment(int32_t position) const;
  // IsValidSQL(text, position, backOff, checkLineComment, verbose)
  bool IsValidSQL(int32_t position, int32_t backOff, bool checkLineComment, bool verbose) const;

 private:
  // Positions of "/*" of one string class (see ClassAt), with what the "--" check needs.
  struct Opens {
    std::vector<int32_t> at;    // sorted 0-based starts
    // The last "--" between the last line feed before at[k] and at[k] (-1: none), as the leaves of
    // a tree of minimums: dashMin[n + k] = dash[k], dashMin[i] = min(dashMin[2i], dashMin[2i + 1]),
    // n = at.size(). Twice the size of the list, so that a text of many openers stays linear.
    std::vector<int32_t> dashMin;
  };
  detail::BlockFacts BlockCommentFacts(int32_t position, int32_t backOff) const;
  int ClassAt(int32_t index) const { return parity_[static_cast<size_t>(index)]; }
  bool StringIn(int32_t from, int32_t to) const;
  bool LineCommentIn(int32_t from, int32_t to) const;
  bool CodeOpenIn(const Opens& opens, int32_t from, int32_t lastStart, int32_t lineStart) const;

  int32_t length_ = 0;
  // Bit 0: parity of the apostrophes before each index (0..length); bit 1: of the double quotes.
  std::vector<uint8_t> parity_;
  std::vector<int32_t> lineFeeds_;  // sorted 0-based indexes
  std::vector<int32_t> dashes_;     // starts of every "--", overlapping ones too
  std::vector<int32_t> markStarts_, markEnds_;
  std::vector<int32_t> closes_[4];  // starts of "*/" by the string class of their index
  Opens opens_[4];
};

}  // namespace tessary::sqltext
