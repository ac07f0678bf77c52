/*
 * Tests the five hide operations and RestoreHiddenMarks. Each hide operation replaces a fixed set
 * of SQL marks (quotes, the star of a comment mark, paired dashes) one character for one, but
 * leaves alone the marks that open its own kind of region. The restore must then bring every
 * hidden form back to the exact source.
 */
#include "sqltext/HiddenMarks.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

struct HideCase {
  std::string name;
  std::string (*hide)(std::string_view);
  std::string expected;
};

TEST(ToolkitHiddenMarks, EachOperationHidesItsMarksOnly) {
  const std::string text = "a'b\"c/*d*/e--f";
  const std::vector<HideCase> cases = {
      {"line comment", HideInLineComment,
       "a\x05"
       "b\x06"
       "c/\x07"
       "d\x07/e--f"},
      {"single quotes", HideInSingleQuotes,
       "a'b\x06"
       "c/\x07"
       "d\x07/e\x08\x08"
       "f"},
      {"double quotes", HideInDoubleQuotes,
       "a\x05"
       "b\"c/\x07"
       "d\x07/e\x08\x08"
       "f"},
      {"block comment", HideInBlockComment,
       "a\x05"
       "b\x06"
       "c/*d*/e\x08\x08"
       "f"},
      {"dashes", HideDashes,
       "a'b\"c/*d*/e\x08\x08"
       "f"},
  };
  for (const auto& c : cases) {
    const std::string hidden = c.hide(text);
    EXPECT_EQ(hidden, c.expected) << c.name;
    EXPECT_EQ(RestoreHiddenMarks(hidden), text) << c.name;
  }
}

TEST(ToolkitHiddenMarks, OverlappingMarksKeepLengthAndComeBack) {
  const std::vector<std::string> texts = {"/*/", "*/*", "---", "/*-- */--*/", "''\"\"", ""};
  for (const auto& text : texts) {
    for (auto hide : {HideInLineComment, HideInSingleQuotes, HideInDoubleQuotes, HideInBlockComment, HideDashes}) {
      const std::string hidden = hide(text);
      EXPECT_EQ(hidden.size(), text.size()) << text;
      EXPECT_EQ(RestoreHiddenMarks(hidden), text) << text;
    }
  }
  EXPECT_EQ(HideInLineComment("/*/"), "/\x07/");  // "/*" goes first
  // Dashes are hidden only in pairs, so of three dashes the last stays plain.
  EXPECT_EQ(HideDashes("---"), "\x08\x08-");
}

// Restore is the inverse on pairs: a lone dash mark stays as it is, and three give "--" plus one
// mark.
TEST(ToolkitHiddenMarks, RestoreTurnsOnlyPairsOfDashMarksIntoDashes) {
  EXPECT_EQ(RestoreHiddenMarks("a\x08"
                               "b\x08\x08\x08"
                               "c"),
            "a\x08"
            "b--\x08"
            "c");
  EXPECT_EQ(RestoreHiddenMarks("\x05\x06\x07"), "'\"*");
}

}  // namespace
}  // namespace tessary
