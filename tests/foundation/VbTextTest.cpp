#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <string>
#include <thread>

#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"

using namespace tessary;

TEST(VbText, ClampsOutOfRangeArguments) {
  EXPECT_EQ(vb::Mid("abc", 5), "");
  EXPECT_EQ(vb::Mid("abc", 0, 2), "ab");
  EXPECT_EQ(vb::Mid("abc", 2, 99), "bc");
  EXPECT_EQ(vb::Left("abc", -1), "");
  EXPECT_EQ(vb::Right("abc", 9), "abc");
  EXPECT_EQ(vb::InStr(9, "abc", "a"), 0);
  EXPECT_EQ(vb::InStr(4, "abc", ""), 4);
  EXPECT_EQ(vb::InStr(1, "xAbc", "ab", vb::Compare::Text), 2);
  EXPECT_EQ(vb::InStrRev("a.b.c", "."), 4);
  EXPECT_EQ(vb::Trim("\t a \r\n "), "\t a \r\n");
}

TEST(Regex, MatchesCarryZeroBasedIndexAndSubMatches) {
  const auto m = Regex(R"(\b(create|alter)\s+proc)").Execute("x CREATE  proc a; alter proc b");
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].FirstIndex, 2);
  EXPECT_EQ(m[0].Value, "CREATE  proc");
  EXPECT_EQ(m[0].SubMatches[0], "CREATE");
  EXPECT_EQ(m[1].SubMatches[0], "alter");
}

TEST(Regex, DollarIsEndOfTextWithoutMultiLine) {
  EXPECT_FALSE(Regex("a$", RxNone).Test("a\n"));
  EXPECT_TRUE(Regex("a$", RxMultiLine).Test("a\nb"));
}

TEST(Regex, ReplaceWithBackReferences) {
  EXPECT_EQ(Regex("(a)(b)").Replace("xabyab", "$2$1"), "xbayba");
  EXPECT_EQ(Regex("x*").Replace("ab", "-"), "-a-b-");
}

// The quick forms give what the locale's own functions give for every byte, in each locale the
// machine has of those a user may run under (the desktop program takes the user's locale).
TEST(VbText, CharacterClassesAreTheLocalesForEveryByte) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  for (const char* locale : {"C", "POSIX", "C.UTF-8", "en_US.UTF-8", "en_US.ISO-8859-1", "de_DE.ISO-8859-15",
                             "tr_TR.ISO-8859-9", "ru_RU.KOI8-R", "ja_JP.EUC-JP"}) {
    const bool installed = std::setlocale(LC_CTYPE, locale) != nullptr;
    std::printf("  locale %s%s\n", locale, installed ? "" : ": not installed here");
    if (!installed) continue;
    SCOPED_TRACE(locale);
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
  text.reserve(16);
  for (const Case& c : cases) {
    std::printf("  %s\n", c.name);
    SCOPED_TRACE(c.name);
    text.assign(c.pattern);
    const RegExp& first = Regex(text, c.flags);
    EXPECT_EQ(first.Pattern(), c.pattern);
    EXPECT_EQ(first.Test(c.text), c.matches);
    EXPECT_EQ(&Regex(std::string(c.pattern), c.flags), &first);
    const RegExp* elsewhere = nullptr;
    std::thread([&] { elsewhere = &Regex(c.pattern, c.flags); }).join();
    EXPECT_EQ(elsewhere, &first);
  }
  EXPECT_THROW(Regex("(unclosed"), TessaryError);
  EXPECT_THROW(Regex("(unclosed"), TessaryError);
}
