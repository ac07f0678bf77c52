/*
 * Tests the quote, parenthesis and comment helpers on short texts. Cases cover extracting a quoted
 * or parenthesised value with the position of its closing character, and telling whether a text's
 * end or a position lies in a string, a printed string, a line comment or a marked comment. They
 * also check whether IsValidSQL sees live SQL and how a literal pattern is matched. SqlTextIndex
 * and PrintedStrings must answer exactly as the plain functions do, log lines included.
 */
#include "sqltext/SqlQuotesAndComments.h"

#include <gtest/gtest.h>

#include "ToolkitTestLog.h"

namespace tessary {
namespace {

using test::ToolkitLogCapture;

struct QuotedCase {
  std::string text, mark, value;
  int32_t end;
};

TEST(ToolkitQuotes, GetQuotedValue) {
  // end is the 1-based position of the closing mark, and a doubled mark inside the value is kept.
  // With no closing mark, only the opening mark comes back with end 1; with no opening mark, the
  // whole text comes back with end 0.
  const std::vector<QuotedCase> cases = {
      {"'a''b' c", "'", "'a''b'", 6},
      {"'it''s' x", "'", "'it''s'", 7},
      {"'abc", "'", "'", 1},    // no closing mark: the opening mark alone
      {"'a''", "'", "'a'", 3},  // only a doubled mark: up to it
      {"abc", "'", "abc", 0},   // no opening mark: the whole text
      {"", "'", "", 0},
      {"\"x\" y", "\"", "\"x\"", 3},
      {"\"a\"\"b\"", "\"", "\"a\"\"b\"", 6},
      {"x'a' b", "'", "'a'", 4},
  };
  for (const auto& c : cases) {
    // Starting at -1 shows that every case sets end, even to 0.
    int32_t end = -1;
    EXPECT_EQ(GetQuotedValue(c.text, c.mark, c.mark, end), c.value) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
  int32_t end = -1;
  EXPECT_EQ(GetSingleQuotedValue("'a''b' c", end), "'a''b'");
  EXPECT_EQ(end, 6);
  EXPECT_EQ(GetDoubleQuotedValue("no quotes here", end), "no quotes here");
  EXPECT_EQ(end, 0);
}

struct ParenCase {
  std::string text;
  bool includeParens;
  std::string value;
  int32_t end;
};

TEST(ToolkitQuotes, GetParenValue) {
  // end is the 1-based position of the ")" that balances the first "("; without the parentheses,
  // only their inside comes back. Unbalanced text stops at its last ")", and an unclosed "(" gives
  // "" with end 0. Text with no "(" comes back whole, with end equal to its length.
  const std::vector<ParenCase> cases = {
      {"(a(b)(c)d) e", true, "(a(b)(c)d)", 10},
      {"(a(b)(c)d) e", false, "a(b)(c)d", 10},
      {"(a(b) x", true, "(a(b)", 5},  // unbalanced: up to the last ")"
      {"(abc", true, "", 0},
      {"(abc", false, "", 0},
      {"abc", true, "abc", 3},  // no "(": the whole text
      {"x (a) y", false, "a", 5},
      {"()", false, "", 2},
      {"", true, "", 0},
  };
  for (const auto& c : cases) {
    int32_t end = -1;
    EXPECT_EQ(GetParenValue(c.text, c.includeParens, end), c.value) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
}

TEST(ToolkitQuotes, DeepNestingAndUnclosedTextsAreSafe) {
  // The nested text has 200000 levels, so its span is 400001 characters; the unclosed texts hold 1
  // MiB after their opening mark.
  const size_t depth = 200000;
  const std::string nested = std::string(depth, '(') + "x" + std::string(depth, ')') + " tail";
  int32_t end = 0;
  EXPECT_EQ(GetParenValue(nested, true, end).size(), 2 * depth + 1);
  EXPECT_EQ(end, static_cast<int32_t>(2 * depth + 1));

  const std::string unclosed = "'" + std::string(1 << 20, 'a');
  EXPECT_EQ(GetSingleQuotedValue(unclosed, end), "'");
  EXPECT_EQ(end, 1);
  EXPECT_TRUE(IsInString(unclosed));
  EXPECT_EQ(GetParenValue("(" + std::string(1 << 20, 'a'), true, end), "");
  EXPECT_EQ(end, 0);
}

TEST(ToolkitQuotes, IsInString) {
  // The cases fit a count of single and double marks together that is true when odd: "'\"'" holds
  // three marks, while "\"\"" holds two.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"x = 'abc", true}, {"x = 'it''s'", false}, {"a \" b", true}, {"", false},
      {"'a' \"", true},   {"'''", true},          {"\"\"", false},  {"'\"'", true},  // quotes of both kinds are counted
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(IsInString(text), expected) << text;
}

// True only inside a literal given to PRINT or RAISERROR, in any case, with an N prefix or blanks
// before "(". Literals for EXEC, sp_executesql or SET do not count. Neither does code after the
// literal closes, nor a mark inside a bracketed or double-quoted name.
TEST(ToolkitQuotes, IsInPrintedString) {
  // The text before "|" is the code; the position is where "|" stood.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"PRINT ' - |CREATE PROCEDURE rights'", true},
      {"print N'|CREATE PROCEDURE x'", true},
      {"RAISERROR ( 'run |CREATE PROCEDURE first', 16, 1)", true},
      {"EXEC('|CREATE PROCEDURE q AS SELECT 1')", false},
      {"EXEC sp_executesql N'|CREATE PROCEDURE q'", false},
      {"PRINT 'a' |CREATE PROCEDURE p", false},
      {"PRINT 'it''s |CREATE PROCEDURE'", true},
      {"SELECT [PRINT '] |CREATE PROCEDURE p", false},
      {"SELECT 'x' AS \"it's\" |CREATE PROCEDURE p", false},
      {"SET @s = '|CREATE PROCEDURE q'", false},
      {"|", false},
  };
  for (const auto& [marked, expected] : cases) {
    const size_t at = marked.find('|');
    const std::string code = marked.substr(0, at) + marked.substr(at + 1);
    EXPECT_EQ(IsInPrintedString(code, at), expected) << marked;
  }
}

// Positions asked of one code in increasing order are answered as each would be on its own, and
// a position before the last asked reads the code again.
TEST(ToolkitQuotes, PrintedStringsAskedInOrderAnswerAsEachAlone) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"print then code", "PRINT 'CREATE PROCEDURE a' CREATE PROCEDURE b AS SELECT 'x'"},
      {"doubled marks", "PRINT N'it''s '' done' + 'more' RAISERROR('x''y', 16, 1) SELECT 1"},
      {"names that hold marks", "SELECT [a'b], \"c'd\" PRINT '[not a name' SELECT ']'"},
      {"raiserror with blanks", "RAISERROR  (  'create proc p', 10, 1); EXEC('create proc q')"},
      {"unclosed string", "SELECT 1 PRINT 'never closed CREATE PROCEDURE p"},
      {"a mark first", "'x' PRINT 'y'"},
  };
  for (const auto& [name, code] : cases) {
    SCOPED_TRACE(name);
    PrintedStrings printed(code);
    // The upward pass runs two past the end; the downward pass asks each position after a later
    // one, so the code must be read again.
    for (size_t at = 0; at <= code.size() + 1; ++at) EXPECT_EQ(printed.Contain(at), IsInPrintedString(code, at)) << at;
    for (size_t at = code.size(); at-- > 0;) EXPECT_EQ(printed.Contain(at), IsInPrintedString(code, at)) << at;
  }
}

TEST(ToolkitQuotes, IsInSingleLineComment) {
  // Only the last line counts: a "--" on it gives true, a line break after it gives false, and
  // quotes are not looked at.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"a -- b", true}, {"a -- b\nc", false}, {"a\n-- b", true}, {"abc", false},
      {"a -", false},   {"--\n", false},      {"a --", true},    {"'--' x", true},  // strings are not considered
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(IsInSingleLineComment(text), expected) << text;
}

TEST(ToolkitQuotes, IsInMarkedComment) {
  const std::string text =
      "a\x01"
      "bc\x02"
      "d\x01"
      "e";
  // position -> inside a marked comment
  const std::vector<std::pair<int32_t, bool>> cases = {
      {1, false}, {2, false}, {3, true}, {4, true},  {5, false},
      {6, false}, {7, true},  {8, true}, {9, false}, {0, false},
  };
  // Positions are 1-based; 0 and positions past the end answer false in both forms.
  const SqlTextIndex index(text);
  for (const auto& [position, expected] : cases) {
    EXPECT_EQ(IsInMarkedComment(text, position), expected) << position;
    EXPECT_EQ(index.IsInMarkedComment(position), expected) << position;
  }
}

struct ValidityCase {
  std::string name, text;
  int32_t position, backOff;
  bool checkLineComment, verbose, expected;
  std::vector<std::string> log;
};

const char* const kOpenNoClose =
    "IsValidSQL has found an opening element, but no closing element.  The batch will be treated as a fragment.  "
    "Parsing errors may result.";
const char* const kInsideBlock =
    "We are contained within a multiline comment block.  The string will be considered a fragment not valid SQL.";
const char* const kCloseNoOpen =
    "IsValidSQL found batch with a close but no opens.  Unable to determine if the batch string is a fragment or "
    "not.  The batch will be treated as a fragment.  Parsing errors may result.";

// Each case holds text, position, back-off, line-comment check, verbose, answer and exact log
// lines; verbose adds only the inside-block message, and the others appear either way.
std::vector<ValidityCase> ValidityCases() {
  return {
      {"block comment before", "/* c */ select x", 9, 1, false, false, true, {}},
      {"inside a block comment", "/* select */ x", 4, 1, false, false, false, {}},
      {"inside a block comment, verbose", "/* select */ x", 4, 1, false, true, false, {kInsideBlock}},
      {"after -- on the line", "select -- x y", 11, 1, true, false, false, {}},
      {"line after a -- comment", "-- a\nselect x", 6, 1, true, false, true, {}},
      {"invalid position", "select", 0, 1, false, false, false, {"IsValidSQL called with invalid position"}},
      {"open without close", "/* open select x", 9, 1, false, false, false, {kOpenNoClose}},
      {"close without open", "x */ y", 1, 1, false, false, false, {kCloseNoOpen}},
      {"close after a -- comment", "a -- b */ c", 1, 1, false, false, true, {}},
      {"indeterminate",
       "*/ x",
       4,
       1,
       false,
       false,
       false,
       {"IsValidSQL found indeterminate batch.  The batch will be treated as a fragment.  Parsing errors may "
        "result. Check mask: [False, True, False, False]"}},
      {"between two comments", "/* a */ x /* b */", 9, 1, false, false, true, {}},
      {"comment mark inside a string", "'/*' x", 6, 1, false, false, true, {}},
      {"comment mark inside a -- comment", "-- /* \nselect", 8, 1, false, false, true, {}},
      {"no comments at all", "select a from t", 8, 0, true, true, true, {}},
  };
}

TEST(ToolkitValidity, IsValidSQLAndItsLogLines) {
  for (const auto& c : ValidityCases()) {
    // Cleared before the index repeats the call, so each run's lines are compared on their own.
    const ToolkitLogCapture log;
    EXPECT_EQ(IsValidSQL(c.text, c.position, c.backOff, c.checkLineComment, c.verbose), c.expected) << c.name;
    EXPECT_EQ(log.Lines(), c.log) << c.name;
    log.Clear();
    EXPECT_EQ(SqlTextIndex(c.text).IsValidSQL(c.position, c.backOff, c.checkLineComment, c.verbose), c.expected)
        << c.name << " (index)";
    EXPECT_EQ(log.Lines(), c.log) << c.name << " (index)";
  }
}

TEST(ToolkitQuotes, GetPatternMatches) {
  auto firstIndexes = [](const std::string& literal, const std::string& text) {
    std::vector<int32_t> at;
    for (const auto& m : GetPatternMatches(literal, text)) at.push_back(m.FirstIndex);
    return at;
  };
  // Regex characters in the literal match only themselves, case is ignored, and FirstIndex is a
  // 0-based byte index, so the two-byte letter after "x" is at 1.
  EXPECT_EQ(firstIndexes("a.b", "A.B aXb"), std::vector<int32_t>{0});
  EXPECT_EQ(firstIndexes("a+b", "a+b aab"), std::vector<int32_t>{0});
  EXPECT_EQ(firstIndexes("x(1)", "X(1) x1"), std::vector<int32_t>{0});
  EXPECT_EQ(firstIndexes("[t]", "[T] t"), std::vector<int32_t>{0});
  EXPECT_EQ(firstIndexes("a\\d", "ad a1"), std::vector<int32_t>{3});  // a backslash keeps its meaning
  EXPECT_EQ(firstIndexes("\xC3\x88", "x\xC3\x88"), std::vector<int32_t>{1});
}

TEST(ToolkitQuotes, GetPatternMatchesReportsABadPattern) {
  const ToolkitLogCapture log;
  try {
    // A trailing backslash is an invalid pattern: the call throws a TessaryError whose description
    // starts with the function's prefix, and it logs exactly one line.
    GetPatternMatches("a\\", "a");
    FAIL() << "no error";
  } catch (const TessaryError& e) {
    EXPECT_EQ(e.Description.rfind("modHelper::GetPatternMatches::Invalid pattern", 0), 0u) << e.Description;
  }
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("modHelper::GetPatternMatches::"), std::string::npos);
}

}  // namespace
}  // namespace tessary
