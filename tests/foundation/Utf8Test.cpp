/*
 * Checks code point counting and case folding on UTF-8 text, including bytes that form no complete
 * sequence, which count one each and pass through unchanged, and cutting text to a count of code
 * points.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/Utf8.h"

using namespace tessary;

TEST(Utf8, CountsAndFoldsCodePoints) {
  struct Case {
    std::string text;
    int32_t count;
    std::string folded;
  };
  const std::vector<Case> cases = {
      {"", 0, ""},
      {"AbC", 3, "abc"},
      {"ÀÉÎÕÜ×Þ", 7, "àéîõü×þ"},  // the multiplication sign has no lower case
      {"€uro", 4, "€uro"},
      {"\xFF\xFE", 2, "\xFF\xFE"},
      {"\xC3", 1, "\xC3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(utf8::CodePointCount(c.text), c.count);
    EXPECT_EQ(utf8::FoldCase(c.text), c.folded);
  }
  // A count of zero or less gives empty, and a count of 1 keeps the whole first code point, not
  // just its first byte.
  EXPECT_EQ(utf8::CutCodePoints("é€", 0), "");
  EXPECT_EQ(utf8::CutCodePoints("é€", -3), "");
  EXPECT_EQ(utf8::CutCodePoints("é€", 1), "é");
}
