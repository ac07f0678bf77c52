#pragma once
// The control characters the program reserves as marks inside SQL text while it reads, colours and
// links it. Each stands for one thing only; a new mark takes a value not listed here.
#include <array>

namespace tessary::inline sqltext {

// Regions of the colouring (also the comment marks that marked-comment tests look for).
inline constexpr char kRegionCommentStart = '\x01';
inline constexpr char kRegionCommentEnd = '\x02';
inline constexpr char kRegionStringStart = '\x03';
inline constexpr char kRegionStringEnd = '\x04';
inline constexpr char kRegionQuotedStart = '\x15';  // double-quoted strings and bracketed names
inline constexpr char kRegionQuotedEnd = '\x16';

// Quote and comment marks hidden while they sit inside a string or a comment.
inline constexpr char kHiddenApostrophe = '\x05';   // '
inline constexpr char kHiddenDoubleQuote = '\x06';  // "
inline constexpr char kHiddenStar = '\x07';         // the "*" of "/*" and of "*/"
inline constexpr char kHiddenDash = '\x08';         // "--" is hidden as two of these

// Procedure names of a source page that become links.
inline constexpr char kLinkStart = '\x0E';
inline constexpr char kLinkEnd = '\x0F';

// Generated markup: "<", ">" and a blank inside a tag.
inline constexpr char kMarkupOpen = '\x1C';
inline constexpr char kMarkupClose = '\x1D';
inline constexpr char kMarkupBlank = '\x1E';

inline constexpr std::array kReservedMarks = {
    kRegionCommentStart, kRegionCommentEnd, kRegionStringStart, kRegionStringEnd, kRegionQuotedStart,
    kRegionQuotedEnd,    kHiddenApostrophe, kHiddenDoubleQuote, kHiddenStar,      kHiddenDash,
    kLinkStart,          kLinkEnd,          kMarkupOpen,        kMarkupClose,     kMarkupBlank};

// No two marks share a value.
constexpr bool MarksAreDistinct() {
  for (size_t i = 0; i < kReservedMarks.size(); ++i)
    for (size_t j = i + 1; j < kReservedMarks.size(); ++j)
      if (kReservedMarks[i] == kReservedMarks[j]) return false;
  return true;
}
static_assert(MarksAreDistinct(), "two reserved marks share a value");

}  // namespace tessary::sqltext
