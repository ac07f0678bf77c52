/*
 * Checks that the VB-style text functions clamp positions and lengths that fall outside the text,
 * and that Trim drops only spaces. Their quick character classes must agree with the C library's
 * in each installed locale. The Regex checks cover zero-based match indexes, submatches, how $
 * behaves, replacement with back references, and getting one shared compiled object per pattern
 * text and flags on any thread. A word-anchored search must find the same matches as a full
 * search.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"

using namespace tessary;

TEST(VbText, ClampsOutOfRangeArguments) {
  // Positions are one-based. Mid from 5 in "abc" gives empty, a start of 0 acts as 1 ("ab"), and a
  // length past the end stops at the end ("bc").
  EXPECT_EQ(vb::Mid("abc", 5), "");
  EXPECT_EQ(vb::Mid("abc", 0, 2), "ab");
  EXPECT_EQ(vb::Mid("abc", 2, 99), "bc");
  EXPECT_EQ(vb::Left("abc", -1), "");
  EXPECT_EQ(vb::Right("abc", 9), "abc");
  // A start past the end finds nothing (0), yet an empty search text at 4 in "abc" returns 4, one
  // past the last character.
  EXPECT_EQ(vb::InStr(9, "abc", "a"), 0);
  EXPECT_EQ(vb::InStr(4, "abc", ""), 4);
  // Text compare ignores case, so "ab" is found at 2 in "xAbc".
  EXPECT_EQ(vb::InStr(1, "xAbc", "ab", vb::Compare::Text), 2);
  // The last "." in "a.b.c" is at one-based position 4.
  EXPECT_EQ(vb::InStrRev("a.b.c", "."), 4);
  EXPECT_EQ(vb::Trim("\t a \r\n "), "\t a \r\n");
}

TEST(VbText, TrimDropsTheSpacesAtBothEndsOnly) {
  struct Case {
    const char* name;
    const char* text;
    const char* trimmed;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"one space", " ", ""},
      {"spaces only", "    ", ""},
      {"nothing to drop", "a", "a"},
      {"one character after spaces", "   a", "a"},
      {"one character before spaces", "a   ", "a"},
      {"inner spaces stay", "  a  b ", "a  b"},
      {"tabs and line breaks stay", "\t a \r\n ", "\t a \r\n"},
  };
  for (const Case& c : cases) {
    std::printf("  %s\n", c.name);
    EXPECT_EQ(vb::Trim(c.text), c.trimmed) << c.name;
  }
}

TEST(Regex, MatchesCarryZeroBasedIndexAndSubMatches) {
  // The pattern is lower case, yet it matches "CREATE", and both matches come back, so these
  // default flags must ignore case and find every match. FirstIndex is zero-based: "CREATE" starts
  // at index 2.
  const auto m = Regex(R"(\b(create|alter)\s+proc)").Execute("x CREATE  proc a; alter proc b");
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].FirstIndex, 2);
  EXPECT_EQ(m[0].Value, "CREATE  proc");
  EXPECT_EQ(m[0].SubMatches[0], "CREATE");
  EXPECT_EQ(m[1].SubMatches[0], "alter");
}

TEST(Regex, DollarIsEndOfTextWithoutMultiLine) {
  // Without RxMultiLine, $ matches only at the very end, so a trailing "\n" after "a" already
  // fails. With it, $ matches before a line break.
  EXPECT_FALSE(Regex("a$", RxNone).Test("a\n"));
  EXPECT_TRUE(Regex("a$", RxMultiLine).Test("a\nb"));
}

TEST(Regex, ReplaceWithBackReferences) {
  EXPECT_EQ(Regex("(a)(b)").Replace("xabyab", "$2$1"), "xbayba");
  // A pattern that can match empty replaces at every gap, including both ends: "ab" becomes
  // "-a-b-".
  EXPECT_EQ(Regex("x*").Replace("ab", "-"), "-a-b-");
}

// The quick forms give what the locale's own functions give for every byte, in each locale the
// machine has of those a user may run under (the desktop program takes the user's locale).
TEST(VbText, CharacterClassesAreTheLocalesForEveryByte) {
  // The name is copied into a string because a later setlocale call may overwrite the returned
  // text, and it is needed to restore the locale at the end.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  for (const char* locale : {"C", "POSIX", "C.UTF-8", "en_US.UTF-8", "en_US.ISO-8859-1", "de_DE.ISO-8859-15",
                             "tr_TR.ISO-8859-9", "ru_RU.KOI8-R", "ja_JP.EUC-JP"}) {
    // setlocale gives nullptr for a locale the machine lacks, and such a locale is only reported
    // and skipped.
    const bool installed = std::setlocale(LC_CTYPE, locale) != nullptr;
    std::printf("  locale %s%s\n", locale, installed ? "" : ": not installed here");
    if (!installed) continue;
    SCOPED_TRACE(locale);
    // c runs over 0..255 because std::isspace and std::isalnum need an unsigned char value. The
    // quick forms get the same byte as char, which is negative above 127 where char is signed.
    for (int c = 0; c < 256; ++c) {
      const char byte = static_cast<char>(c);
      EXPECT_EQ(vb::IsSpace(byte), std::isspace(c) != 0) << "byte " << c;
      EXPECT_EQ(vb::IsAlnum(byte), std::isalnum(c) != 0) << "byte " << c;
    }
  }
  std::setlocale(LC_CTYPE, before.c_str());
}

// A pattern is found again by its text and flags, on every thread, even when the text it was first
// asked with is gone or changed.
TEST(Regex, APatternIsFoundByItsTextAndFlagsOnEveryThread) {
  struct Case {
    const char* name;
    const char* pattern;
    unsigned flags;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"IgnoringCase", "ab+", RxGlobal | RxIgnoreCase, "xABB", true},
      {"MindingCase", "ab+", RxGlobal, "xABB", false},
      {"OtherPatternSameLength", "ac+", RxGlobal, "xacc", true},
      {"MultiLineDollar", "a$", RxMultiLine, "a\nb", true},
      {"EndOnlyDollar", "a$", RxNone, "a\nb", false},
  };
  std::string text;  // one buffer for every pattern, changed in place between them
  // Reserving room keeps every later assign in the same storage, so the pattern text the earlier
  // Regex call saw is overwritten in place.
  text.reserve(16);
  for (const Case& c : cases) {
    std::printf("  %s\n", c.name);
    SCOPED_TRACE(c.name);
    text.assign(c.pattern);
    // The reference and the address checks below require that a fresh string of the same text and
    // flags, and a call from another thread, both yield this very object.
    const RegExp& first = Regex(text, c.flags);
    EXPECT_EQ(first.Pattern(), c.pattern);
    EXPECT_EQ(first.Test(c.text), c.matches);
    EXPECT_EQ(&Regex(std::string(c.pattern), c.flags), &first);
    const RegExp* elsewhere = nullptr;
    // The join completes before elsewhere is read, so the other thread's write is seen.
    std::thread([&] { elsewhere = &Regex(c.pattern, c.flags); }).join();
    EXPECT_EQ(elsewhere, &first);
  }
  // An unbalanced pattern throws TessaryError, and the second request must throw again.
  EXPECT_THROW(Regex("(unclosed"), TessaryError);
  EXPECT_THROW(Regex("(unclosed"), TessaryError);
}

namespace {

// Matches are reduced to (FirstIndex, Length) pairs, so the two searches are compared only on
// where they matched.
std::vector<std::pair<int32_t, int32_t>> Spans(const std::vector<RegexMatch>& matches) {
  std::vector<std::pair<int32_t, int32_t>> spans;
  for (const auto& m : matches) spans.emplace_back(m.FirstIndex, m.Length);
  return spans;
}

// These tell which characters may come before the word inside a match. Letters are allowed where
// "union all" can precede "select".
bool BlankOrApostrophe(char c) { return c == ' ' || c == '\n' || c == '\''; }
bool BlankOrLetter(char c) { return c == ' ' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// The search that starts before each occurrence of the word finds what the search from every
// position finds, for patterns whose matches hold the word with only the given characters before it.
TEST(Regex, TheMatchesNearAWordAreTheMatches) {
  struct Case {
    const char* name;
    const char* pattern;
    unsigned flags;
    const char* word;
    bool (*mayLead)(char);
    std::string text;
  };
  const std::vector<Case> cases = {
      {"no occurrence of the word", R"(\s+insert\s+)", RxGlobal | RxIgnoreCase, "insert", BlankOrApostrophe,
       "select 1"},
      {"the word at the start, no blank before it", R"(\s+insert\s+)", RxGlobal | RxIgnoreCase, "insert",
       BlankOrApostrophe, "insert t select 1 INSERT u"},
      {"long runs of blanks and an apostrophe", R"(\s+insert\s+|'insert\s+)", RxGlobal | RxIgnoreCase, "insert",
       BlankOrApostrophe, "x" + std::string(3000, ' ') + "insert a 'insert b '  insert\nc"},
      {"occurrences that are no match, before one that is", R"(\s+insert\s+)", RxGlobal | RxIgnoreCase, "insert",
       BlankOrApostrophe, "@inserted insertx (insert) then insert t"},
      {"words before the word, matches that hold several", R"(\s+(union\s+(all\s+)?)?select\s+)",
       RxGlobal | RxIgnoreCase, "select", BlankOrLetter, "select a union  all select b union select c xselect d"},
      {"only the first, without the global flag", R"(\s+insert\s+)", RxIgnoreCase, "insert", BlankOrApostrophe,
       "a insert b insert c"},
      {"a word boundary at the start of the pattern", R"((\bcreate|\balter)\s+proc(edure)?\b)", RxGlobal | RxIgnoreCase,
       "proc", IsPatternLetterOrBlank,
       "create proc a xcreate proc b recreate  procedure c;ALTER\tPROCEDURE d alter procs"},
      {"the word's first letter in both cases, interleaved, then in one case only", R"(\s+insert\s+)",
       RxGlobal | RxIgnoreCase, "insert", BlankOrApostrophe,
       "a INSERT b iNSERT c Insert d ins insert e ii insert f" + std::string(100, 'i') + " insert g"},
      {"a case-sensitive pattern, the word found in any case", R"(\sinsert\s)", RxGlobal, "insert", BlankOrApostrophe,
       "a INSERT b insert c"},
  };
  for (const auto& c : cases) {
    std::cout << "case: " << c.name << "\n";
    // The pattern is compiled directly here rather than taken from Regex.
    const RegExp re(c.pattern, c.flags);
    std::vector<RegexMatch> near;
    // The callback returns true each time, so every match near the word is gathered.
    re.ForEachMatchNearWord(c.text, c.word, c.mayLead, [&near](RegexMatch& m) {
      near.push_back(m);
      return true;
    });
    // The reference is Execute over the whole text, with the same flags, so the global flag limits
    // both to the first match alike.
    EXPECT_EQ(Spans(near), Spans(re.Execute(c.text))) << c.name;
  }
}
