#pragma once
// Regular expressions with the vocabulary the analysis is written in: global / ignore-case /
// multi-line flags; matches carry a 0-based first index, length, value and sub-matches;
// replacement text may use $0..$9, $& and $$. Without multi-line, "$" means the very end of
// the text. Patterns are compiled once and cached process-wide, so call sites can use literals; a
// compiled pattern may be used from several threads at once.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::inline foundation {

enum RegexFlags : unsigned {
  RxNone = 0,
  RxGlobal = 1,
  RxIgnoreCase = 2,
  RxMultiLine = 4,
};

struct RegexMatch {
  int32_t FirstIndex = 0;  // 0-based
  int32_t Length = 0;
  std::string Value;
  std::vector<std::string> SubMatches;  // unmatched groups are empty
};

class RegExp {
 public:
  RegExp(std::string pattern, unsigned flags);
  ~RegExp();
  RegExp(const RegExp&) = delete;
  RegExp& operator=(const RegExp&) = delete;

  const std::string& Pattern() const { return pattern_; }
  bool Global() const { return (flags_ & RxGlobal) != 0; }

  // All matches (only the first unless Global), in text order.
  std::vector<RegexMatch> Execute(std::string_view text) const;
  // The matches of Execute one at a time, none kept (for readers that stop early, and for texts
  // with very many matches): visit(RegexMatch&) returns false to stop. The match passed is reused
  // for the next one, so visit may move from it.
  template <class Visit>
  void ForEachMatch(std::string_view text, Visit&& visit) const {
    size_t offset = 0;
    RegexMatch m;
    while (offset <= text.size() && MatchAt(text, offset, m)) {
      const size_t end = static_cast<size_t>(m.FirstIndex) + static_cast<size_t>(m.Length);
      offset = m.Length == 0 ? end + 1 : end;
      if (!visit(m) || !Global()) return;
    }
  }
  // ForEachMatch for a pattern each match of which holds `word` (lower-case ASCII letters, found in
  // any case) with, before it in the match, only characters that mayLead accepts: the pattern is
  // tried from the run of such characters before each occurrence of the word instead of at every
  // position of the text. The matches are ForEachMatch's.
  template <class Visit>
  void ForEachMatchNearWord(std::string_view text, std::string_view word, bool (*mayLead)(char), Visit&& visit) const {
    WordScan occurrences(text, word);
    RegexMatch m;
    for (size_t offset = 0; MatchNearWord(occurrences, offset, mayLead, m);) {
      offset = static_cast<size_t>(m.FirstIndex) + static_cast<size_t>(m.Length);
      if (!visit(m) || !Global()) return;
    }
  }
  bool Test(std::string_view text) const;
  // The first match at or after the 0-based offset; false when none.
  bool MatchAt(std::string_view text, size_t offset, RegexMatch& out) const;
  // The occurrences of a lower-case ASCII word in a text, in any case, asked for in increasing
  // order: each case of its first letter is found by memchr, and each part of the text is
  // searched once however many times it is asked.
  class WordScan {
   public:
    WordScan(std::string_view text, std::string_view word);
    // The first occurrence at or after from; npos when none.
    size_t Next(size_t from);
    std::string_view Text() const { return text_; }

   private:
    size_t Refreshed(size_t known, char c, size_t from) const;
    std::string_view text_, word_;
    size_t lower_ = 0, upper_ = 0;  // the next first letter of each case at or after the last from
    bool started_ = false;
  };
  // The first match at or after the offset of a pattern as ForEachMatchNearWord describes.
  bool MatchNearWord(WordScan& occurrences, size_t offset, bool (*mayLead)(char), RegexMatch& out) const;
  // Replaces every match (only the first unless Global).
  std::string Replace(std::string_view text, std::string_view replacement) const;

 private:
  // The first match at or after offset that begins at lastStart at the latest.
  bool MatchBeginningBy(std::string_view text, size_t offset, size_t lastStart, RegexMatch& out) const;

  std::string pattern_;
  unsigned flags_;
  struct Compiled;
  std::unique_ptr<Compiled> code_;
};

// The cached compiled form of a pattern with these flags; an invalid pattern throws TessaryError.
const RegExp& Regex(std::string_view pattern, unsigned flags = RxGlobal | RxIgnoreCase);

// Whether \s may match c, for ForEachMatchNearWord: ASCII blanks, and any byte of 0x80 and above
// whatever the pattern's tables say.
inline bool IsPatternBlank(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (u >= '\t' && u <= '\r') || u == ' ';
}

// Whether c is an ASCII letter or IsPatternBlank: what comes before the word in a match of
// "(\bcreate|\balter)\s+proc" and the like.
inline bool IsPatternLetterOrBlank(char c) {
  const auto u = static_cast<unsigned char>(c);
  return ((u | 0x20) >= 'a' && (u | 0x20) <= 'z') || IsPatternBlank(c);
}

// Escapes the characters that have a meaning in a pattern.
std::string RegexEscape(std::string_view text);

}  // namespace tessary::inline foundation
