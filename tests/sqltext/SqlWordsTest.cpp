/*
 * Tests the word-reading functions of the SQL text toolkit with case tables: each row gives a text
 * and an object name, checks the piece of text returned and, through a ToolkitLogCapture made
 * fresh for that row, the exact warning lines the read wrote. NoMatchLine rebuilds the warning
 * that reads write when they find nothing, so its wording has to follow the toolkit's byte for
 * byte. One test reads chains of 200000 parts to check that long inputs finish, and the last feeds
 * empty and control-character texts to several reads, expecting them back unchanged and no log
 * line.
 */
#include "sqltext/SqlWords.h"

#include <gtest/gtest.h>

#include "ToolkitTestLog.h"
#include "foundation/Regex.h"

namespace tessary {
namespace {

using test::ToolkitLogCapture;

// Builds the no-match warning from the kind of read, the text it was given and the object name;
// the two blanks before "Processing" belong to the logged text, so a comparison with Lines() fails
// on any difference.
std::string NoMatchLine(const std::string& what, const std::string& text, const std::string& object) {
  return "Attempt to locate a valid " + what + " for [" + text + "] in object [" + object +
         "] resulted in no matches.  Processing errors may result.";
}

// One GetStartPhrase row: the text read, the phrase it must return and the log lines it must
// leave, where an empty list means no warning at all.
struct PhraseCase {
  std::string text, expected;
  std::vector<std::string> log;
};

// The last row shows the warning quoting only the first 20 characters of the text: "(" plus the 19
// digits "1234567890123456789". The "[a].( c" row shows the read after the dot logging the rest of
// the text, "( c", with an empty object name.
TEST(ToolkitWords, GetStartPhrase) {
  const std::vector<PhraseCase> cases = {
      {"[dbo]. [Orders] x", "[dbo]. [Orders]", {}},
      {"'a''b'.c d", "'a''b'.c", {}},
      {"N'abc' x", "N'abc'", {}},
      {"(a, b) c", "a, b", {}},
      {"@x+@y", "@x", {}},
      {"abc+ d", "abc", {}},
      {"dbo.[Orders] x", "dbo.", {}},  // a "[" after the first character ends a plain phrase
      {":: x y", ":: x", {}},
      {"\"a\".\"b\" c", "\"a\".\"b\"", {}},
      {"[a].[b].[c] d", "[a].[b].[c]", {}},
      {"[a].b+ c", "[a].b", {}},
      {"'abc", "'", {}},
      {"", "", {}},
      {" x", "", {NoMatchLine("start phrase", " x", "dbo.P")}},
      {"[abc", "", {NoMatchLine("start phrase", "[abc", "dbo.P")}},
      // The read after a "." is made without the object's name.
      {"[a].( c", "[a].", {NoMatchLine("start phrase", "( c", "")}},
      {"(123456789012345678901234", "", {NoMatchLine("start phrase", "(1234567890123456789", "dbo.P")}},
  };
  for (const auto& c : cases) {
    // Made inside the loop so each row starts from an empty log and the lines of one case never
    // leak into the next.
    const ToolkitLogCapture log;
    EXPECT_EQ(GetStartPhrase(c.text, "dbo.P"), c.expected) << c.text;
    EXPECT_EQ(log.Lines(), c.log) << c.text;
  }
}

// One GetSoloWord row; lowerCase asks for the returned word in lower case, so "N'Ab' x" gives
// "n'ab'".
struct SoloCase {
  std::string text;
  bool lowerCase;
  std::string expected;
  std::vector<std::string> log;
};

// The ":: :: x" row shows a blank after "::" does not end the word, while "a+@b" stops at the "+".
TEST(ToolkitWords, GetSoloWord) {
  const std::vector<SoloCase> cases = {
      {"(a, b) c", false, "(a, b)", {}},
      {"[dbo].[t]", false, "[dbo]", {}},
      {"Select*", true, "select*", {}},
      {"dbo.Orders x", false, "dbo.Orders", {}},
      {"N'Ab' x", true, "n'ab'", {}},
      {"'it''s' x", false, "'it''s'", {}},
      {"::x y", false, "::x", {}},
      {":: :: x", false, ":: :: x", {}},
      {"a+@b", false, "a", {}},
      {"Abc", false, "Abc", {}},
      {"", false, "", {}},
      {" x", false, "", {NoMatchLine("solo word", " x", "P")}},
      {"(x", false, "", {NoMatchLine("solo word", "(x", "P")}},
  };
  for (const auto& c : cases) {
    const ToolkitLogCapture log;
    EXPECT_EQ(GetSoloWord(c.text, c.lowerCase, "P"), c.expected) << c.text;
    EXPECT_EQ(log.Lines(), c.log) << c.text;
  }
}

// 200000 repetitions of "[a]." make an 800000-character chain, long enough that a read taking one
// call per part would run out of stack.
TEST(ToolkitWords, LongChainsAreReadWithoutDeepRecursion) {
  std::string chain;
  for (int i = 0; i < 200000; ++i) chain += "[a].";
  chain += "[z] tail";
  // chain.size() - 5 drops " tail", the blank and the four letters after the last part.
  EXPECT_EQ(GetStartPhrase(chain, "P"), chain.substr(0, chain.size() - 5));
  std::string formatted;
  EXPECT_EQ(GetIdentifer(chain, "P", formatted), chain.substr(0, chain.size() - 5));

  std::string scopes;
  for (int i = 0; i < 200000; ++i) scopes += ":: ";
  // 200000 "::" scopes each followed by a blank must all stay in the word, with the read ending at
  // the blank after "x".
  EXPECT_EQ(GetSoloWord(scopes + "x y", false, "P"), scopes + "x");
}

// Cases for GetEndPhrase: the phrase after the last blank, delimited phrases kept whole with their
// inner blanks; a one-character text or a text ending in an unopened closer gives an empty phrase.
TEST(ToolkitWords, GetEndPhrase) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x", ""},
      {"", ""},
      {"a b", "b"},
      {"a [b c]", "[b c]"},
      {"a 'b c'", "'b c'"},
      {"ab", "ab"},
      {"a \"b c\"", "\"b c\""},
      {"x]", ""},
      {"x'", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(GetEndPhrase(text, "P"), expected) << text;
}

// One GetTriplet row: the three parts expected and whether the ownership warning must be logged.
struct TripletCase {
  std::string text, database, owner, name;
  bool logged;
};

TEST(ToolkitWords, GetTriplet) {
  // The rows show that parts are filled from the left, database, owner, then name, so a one-part
  // text lands only in name and a four-part text loses its last part.
  const std::vector<TripletCase> cases = {
      {"srv.db.dbo.t", "srv", "db", "dbo", false},  // only three parts are read
      {"t", "", "", "t", false},
      {"[a b].[c]", "", "[a b]", "[c]", false},
      {"a.b c", "", "a", "b c", false},  // a plain part runs to the next "."
      {"db..t", "db", "", "t", false},
      {"N'x'.y", "", "'x'", "y", false},
      {"a . b", "", "a", "b", false},
      {"\"d\".[o].n", "\"d\"", "[o]", "n", false},
      {"", "", "", "", false},
      {"[a] b", "", "", "[a] b", true},
      {"[abc", "", "", "[abc", true},
  };
  for (const auto& c : cases) {
    const ToolkitLogCapture log;
    // Seeded with "?" so each row proves all three out parameters are overwritten, even when the
    // expected part is empty.
    std::string database = "?", owner = "?", name = "?";
    GetTriplet(c.text, "P", database, owner, name);
    EXPECT_EQ(database, c.database) << c.text;
    EXPECT_EQ(owner, c.owner) << c.text;
    EXPECT_EQ(name, c.name) << c.text;
    // When reading fails the whole text goes to name and the warning below, with the object name
    // in brackets, is logged once.
    const std::vector<std::string> expected =
        c.logged ? std::vector<std::string>{"Attempt to determine object ownership details for [" + c.text +
                                            "] in object [P] failed.  No ownership will be assumed, and parsing "
                                            "may not be precise."}
                 : std::vector<std::string>{};
    EXPECT_EQ(log.Lines(), expected) << c.text;
  }
}

// One GetIdentifer row: the identifier with blanks around dots removed, and the same span as
// written in the text.
struct IdentifierCase {
  std::string text, identifier, formatted;
};

TEST(ToolkitWords, GetIdentifer) {
  const std::vector<IdentifierCase> cases = {
      {"dbo . [my table] where", "dbo.[my table]", "dbo . [my table]"},
      {"dbo.fn (x) y", "dbo.fn", "dbo.fn"},
      {"dbo. fn (x)", "dbo.fn", "dbo. fn "},  // blanks before the arguments of a dotted name
      {"a (x).b", "a", "a "},
      {"[t] (x).b", "[t]", "[t]"},
      {"[db] .[o]. t x", "[db].[o].t", "[db] .[o]. t"},
      {"x", "x", "x"},
      {"", "", ""},
  };
  // Each row also checks GetFormattedIdentifer, which must give the same formatted text as the out
  // parameter.
  for (const auto& c : cases) {
    // Seeded with "?" so the empty row proves formatted is written, not left alone.
    std::string formatted = "?";
    EXPECT_EQ(GetIdentifer(c.text, "P", formatted), c.identifier) << c.text;
    EXPECT_EQ(formatted, c.formatted) << c.text;
    EXPECT_EQ(GetFormattedIdentifer(c.text, "P"), c.formatted) << c.text;
  }
}

// GetCleanedObjectName edits its argument in place: brackets go, inner blanks stay, and a blank
// ends the name, so "dbo.[t] WITH x" becomes "dbo.t".
TEST(ToolkitWords, GetCleanedObjectName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[dbo].[x y]", "dbo.x y"},
      {"[a b]", "a b"},
      {"dbo.[t] WITH x", "dbo.t"},
      {"dbo.proc(a)", "dbo.proc(a)"},
      {"fn([x]).[y]", "fn([x]).[y]"},  // a "(" before the first "." ends the cleaning
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    std::string name = text;
    GetCleanedObjectName(name);
    EXPECT_EQ(name, expected) << text;
  }
}

// The pattern lets each dotted part be wrapped in an optional opening bracket, double quote or
// apostrophe and an optional closer, matches the dot literally and escapes other regex characters,
// as "a+b" gives "a\+b".
TEST(ToolkitWords, GetObjectExpressionQuery) {
  const std::string opening = "[\\[\"']?", closing = "[\\]\"']?\\.";
  EXPECT_EQ(GetObjectExpressionQuery("dbo.Orders"), opening + "dbo" + closing + opening + "Orders[\\]\"']?");
  EXPECT_EQ(GetObjectExpressionQuery("a+b"), opening + "a\\+b[\\]\"']?");
  const std::string pattern = GetObjectExpressionQuery("dbo.Orders");
  // "DBO.[orders]" is expected to match, so case does not matter to the pattern's test; "dbo
  // Orders" has no dot and must not.
  for (const std::string spelled : {"[dbo].[Orders]", "dbo.Orders", "\"dbo\".\"Orders\"", "DBO.[orders]"})
    EXPECT_TRUE(Regex(pattern).Test(spelled)) << spelled;
  EXPECT_FALSE(Regex(pattern).Test("dbo Orders"));
}

// The rows show ENCRYPTION counting only in the option list after WITH, with blanks around the
// comma allowed, and not once AS has begun the body.
TEST(ToolkitWords, IsEncrypted) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"WITH RECOMPILE, ENCRYPTION", true},
      {"WITH RECOMPILE , ENCRYPTION", true},
      {"WITH ENCRYPTION, RECOMPILE", true},
      {"WITH RECOMPILE,ENCRYPTION AS", true},
      {"with encryption", true},
      {"WITH SCHEMABINDING", false},
      {"WITH EXECUTE AS OWNER", false},
      {"AS SELECT", false},
      {"WITH", false},
      {"", false},
      {"WITH RECOMPILE AS ENCRYPTION", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(IsEncrypted(text, "P"), expected) << text;
}

// A trailing semicolon is accepted, as with "END;" and "rollback;", but a trailing blank is not,
// and the match ignores case.
TEST(ToolkitWords, IsCommand) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"Select", true}, {"END;", true},   {"raiserror", true}, {"use", true}, {"GOTO", true},     {"execute", false},
      {"while", false}, {"print", false}, {"with", false},     {"", false},   {"select ", false}, {"rollback;", true},
  };
  for (const auto& [word, expected] : cases) EXPECT_EQ(IsCommand(word), expected) << word;
}

// Case is ignored here too, but "as " with its blank is not a reserved word.
TEST(ToolkitWords, IsReservedWord) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"AS", true},      {"where", true}, {"Revert", true}, {"orders", false},
      {"sp_who", false}, {"", false},     {"as ", false},
  };
  for (const auto& [word, expected] : cases) EXPECT_EQ(IsReservedWord(word), expected) << word;
}

// The length counts the leading identifier with its delimiters and dots: "[a]]b].c(" gives 8,
// reading the doubled "]]" as part of the name; "[unclosed" and a first character such as "%" give
// 0.
TEST(ToolkitWords, IdentifierLength) {
  const std::vector<std::pair<std::string, size_t>> cases = {
      {"dbo.Child;", 9}, {"[dbo].[Order Details] d", 21},
      {"\"it's\" x", 6}, {"[a]]b].c(", 8},
      {"db..t", 5},      {"xp_readerrorlog.'", 15},
      {"this:", 4},      {"@sql)", 4},
      {"#t,", 2},        {"%", 0},
      {"[unclosed", 0},  {"", 0},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(IdentifierLength(text), expected) << text;
}

// The alias is the text before the last dot with blanks trimmed: "db.dbo.t.c" gives "db.dbo.t",
// and no dot or a leading dot gives an empty alias.
TEST(ToolkitWords, GetAlias) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"o.OrderID", "o"}, {"db.dbo.t.c", "db.dbo.t"}, {".x", ""}, {"x", ""}, {" a .b", "a"}, {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(GetAlias(text, "P"), expected) << text;
}

// One StripDelimiters row; removed is the count of characters taken out of the text.
struct StripCase {
  std::string text;
  bool stripAt, stripSemicolon;
  std::string expected;
  int32_t removed;
};

TEST(ToolkitWords, StripDelimiters) {
  // "N'abc';" removes 4, the N, both apostrophes and the semicolon; "[a]]b]" removes 3, both
  // brackets and one of the doubled closers.
  const std::vector<StripCase> cases = {
      {"N'abc';", false, true, "abc", 4}, {"[a]]b]", false, true, "a]b", 3},      {"@p,", true, true, "p", 2},
      {"@p", false, true, "@p", 0},       {"\"x y\"", false, true, "x y", 2},    {"abc;", false, false, "abc;", 0},
      {"[a] ,", false, true, "a", 4},     {"'it\x05s'", false, true, "it's", 2},  // hidden marks come back
      {"", false, true, "", 0},
      // A doubled closing delimiter inside the delimiters is a character of the name.
      {"[dbo].[a]]b]", false, true, "dbo.a]b", 5}, {"\"a\"\"b\"", false, true, "a\"b", 3},
      {"'it''s'", false, true, "it's", 3},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    // Seeded with -1 so the rows expecting 0 prove the count is written.
    int32_t removed = -1;
    StripDelimiters(text, c.stripAt, c.stripSemicolon, removed);
    EXPECT_EQ(text, c.expected) << c.text;
    EXPECT_EQ(removed, c.removed) << c.text;
  }
}

// SameText ignores case but not length.
TEST(ToolkitWords, SameText) {
  EXPECT_TRUE(SameText("dbo.ORDERS", "DBO.orders"));
  EXPECT_FALSE(SameText("a", "ab"));
}

TEST(ToolkitWords, EmptyAndControlCharacterTexts) {
  std::string control;
  // Characters 1 to 31, the 31 control characters after the zero byte.
  for (char c = 1; c < 32; ++c) control += c;
  // One capture spans both texts and every read, so a warning from any of them fails the final
  // check.
  const ToolkitLogCapture log;
  for (const std::string& text : {std::string(), control}) {
    EXPECT_EQ(GetStartPhrase(text, "P"), text);
    EXPECT_EQ(GetSoloWord(text, true, "P"), text);
    std::string formatted;
    EXPECT_EQ(GetIdentifer(text, "P", formatted), text);
    EXPECT_FALSE(IsEncrypted(text, "P"));
    EXPECT_EQ(GetAlias(text, "P"), "");
  }
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace tessary
