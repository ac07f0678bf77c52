// Tokens of T-SQL: each token's kind, text and place, read back from the compact list.
#include "sqltext/SqlTokens.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tessary {
namespace {

// A token as "Kind:text@offset".
std::string Shown(const SqlToken& t) {
  static const char* const kKinds[] = {"Word", "QuotedName", "Variable", "String", "Number", "Symbol"};
  return std::string(kKinds[static_cast<int>(t.Kind)]) + ":" + std::string(t.Text) + "@" + std::to_string(t.Offset);
}

std::vector<std::string> ShownTokens(const std::string& text) {
  const SqlTokens tokens(text);
  std::vector<std::string> shown;
  for (size_t i = 0; i < tokens.size(); ++i) shown.push_back(Shown(tokens[i]));
  return shown;
}

TEST(SqlTokens, EachTokenKeepsItsKindTextAndPlace) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> tokens;
  };
  const std::vector<Case> cases = {
      {"WordsSymbolsAndAVariable",
       "SELECT a.b,@v FROM t;",
       {"Word:SELECT@0", "Word:a@7", "Symbol:.@8", "Word:b@9", "Symbol:,@10", "Variable:@v@11", "Word:FROM@14",
        "Word:t@19", "Symbol:;@20"}},
      // An N before an apostrophe starts a Unicode literal; an N before anything else is a word.
      {"UnicodeLiteralAndWordsStartingWithN",
       "N'x''y' Name n'z'",
       {"String:N'x''y'@0", "Word:Name@8", "String:n'z'@13"}},
      {"DelimitedNamesKeepTheirDoubledClosers",
       "[a]]b] \"q\"\"r\"",
       {"QuotedName:[a]]b]@0", "QuotedName:\"q\"\"r\"@7"}},
      {"NumbersAndTempTables", "1.5e3 #t ##g $x", {"Number:1.5e3@0", "Word:#t@6", "Word:##g@9", "Word:$x@13"}},
      {"CommentsAndNoBreakSpacesAreSkipped",
       "a -- b\r\n/* c /* d */ e */\xC2\xA0" "f",
       {"Word:a@0", "Word:f@27"}},
      {"UnclosedSpansRunToTheEnd", "x 'open", {"Word:x@0", "String:'open@2"}},
      // Bytes of non-ASCII characters are letters; a no-break space still ends a word.
      {"NonAsciiLettersAndANoBreakSpaceAfterThem",
       "caf\xC3\xA9\xC2\xA0x y\xC2",
       {"Word:caf\xC3\xA9@0", "Word:x@7", "Word:y\xC2@9"}},
      {"LoneDashesAndSlashesAreSymbols",
       "a-b/c -",
       {"Word:a@0", "Symbol:-@1", "Word:b@2", "Symbol:/@3", "Word:c@4", "Symbol:-@6"}},
      {"Empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShownTokens(c.text), c.tokens);
  }
}

TEST(SqlTokens, TextOfARangeJoinsWhatWasApartWithOneBlank) {
  const std::string text = "CHECK ( a>0 /* why */ AND\r\n b <> 'x' )";
  const SqlTokens tokens(text);
  ASSERT_EQ(tokens.size(), 11u);
  EXPECT_EQ(TokensText(tokens, 1, 10), "( a>0 AND b <> 'x' )");
  EXPECT_EQ(TokensText(tokens, 2, 4), "a>0");
}

// A text with more tokens than its length suggests is read in two goes; blanks added at its end
// give no token but room enough to read it in one, so both must show the same tokens.
TEST(SqlTokens, ADenseTextGivesTheTokensItGivesWithRoomToSpare) {
  const auto repeated = [](const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"one symbol", ","},
      {"a few symbols", ",;("},
      {"a long run of symbols", repeated(",", 1000)},
      {"short names between commas", "select " + repeated("a,", 700) + "b from t"},
      {"a comment across the guess", repeated("a,", 40) + "/* x,y,z */" + repeated("b;", 40)},
      {"strings and brackets", repeated("'x',[y],", 300)},
      {"variables and numbers", repeated("@a=1+", 300)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> tokens = ShownTokens(c.text);
    EXPECT_FALSE(tokens.empty());
    EXPECT_EQ(tokens, ShownTokens(c.text + std::string(8 * c.text.size(), ' ')));
  }
}

// Tokens made ahead are read from the text their user holds: the text they were made from may
// have changed or gone since.
TEST(SqlTokens, TokensReadFromACopyOfTheirTextShowTheCopy) {
  std::string made = "create view dbo.v as select [a] from t -- c";
  const std::string copy = made;
  SqlTokens tokens(made);
  made.replace(0, made.size(), made.size(), 'x');
  tokens.ReadFrom(copy);
  std::vector<std::string> shown;
  for (size_t i = 0; i < tokens.size(); ++i) shown.push_back(Shown(tokens[i]));
  EXPECT_EQ(shown, ShownTokens(copy));
  EXPECT_THROW(tokens.ReadFrom(copy + " "), std::logic_error);
}

}  // namespace
}  // namespace tessary
