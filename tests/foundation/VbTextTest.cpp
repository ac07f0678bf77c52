#include <gtest/gtest.h>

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
