/*
 * Checks GetExpression, which takes the leading expression of a text, and OffsetForCase against
 * tables of inputs, expected results, end positions and the exact toolkit log lines each case
 * writes. A ToolkitLogCapture collects the lines written while it exists, so each case opens its
 * own. The last test feeds very long and very deep inputs and checks that each still gives the
 * expected expression.
 */
#include "sqltext/Expressions.h"

#include <gtest/gtest.h>

#include "ToolkitTestLog.h"

namespace tessary {
namespace {

using test::ToolkitLogCapture;

// The expected log line quotes only the first 20 characters of the text and spells the nested flag
// as True or False.
std::string NoExpressionLine(const std::string& text, bool nested) {
  return "Attempt to locate a valid expression for [" + text.substr(0, 20) +
         "] in object [P] resulted in no matches.  Processing errors may result.  Recursion set to: " +
         (nested ? "True" : "False");
}

struct ExpressionCase {
  std::string text;
  bool nested;
  std::string expected;
  std::vector<std::string> log;
};

std::vector<ExpressionCase> ExpressionCases() {
  const std::string noEnd =
      "Failed to locate end of case statement.  Expression will be returned as is.  A loss of synchronization may "
      "have occured in object [P].";
  // Worked cases: "a + b c" gives "a + b", because the bare word c follows an operand with no
  // operator between them; "(a) + (b) c" gives the whole sum when not nested but only "(a)" when
  // nested; "CASE WHEN x = 'the end' THEN 1 END" is cut at the "end" inside the string; a CASE
  // without END gives "CASE" and logs the noEnd line.
  return {
      {"a + b c", false, "a + b", {}},
      {"dbo.fn (x, y) + 1 AS z", false, "dbo.fn (x, y) + 1", {}},
      {"[t] . [c] = 5", false, "[t] . [c]", {}},
      {"'a' + 'b', x", false, "'a' + 'b'", {}},
      {"@x = 1", false, "@x", {}},
      {"a *= b", false, "a", {}},
      {"CASE WHEN a = 1 THEN 'x' ELSE 'y' END AS c", false, "CASE WHEN a = 1 THEN 'x' ELSE 'y' END", {}},
      {"* FROM t", false, "*", {}},
      {"N'abc' x", false, "N'abc'", {}},
      {"n'abc'+'d' x", false, "n'abc'+'d'", {}},
      {"a*b + c", false, "a*b + c", {}},
      {"a % b", false, "a", {}},
      {"a = b", false, "a", {}},
      {"a, b", false, "a", {}},
      {"t. [c] x", false, "t. [c]", {}},
      {"t .c x", false, "t .c", {}},
      {"(a) + (b) c", false, "(a) + (b)", {}},
      {"(a) + (b) c", true, "(a)", {}},
      {"-1 x", false, "-1", {}},
      {"- ", false, "- ", {}},
      {"~", false, "~", {}},
      {":: x y", false, ":: x", {}},
      {"'a'.b + 1, c", false, "'a'.b + 1", {}},
      {"'abc", false, "'", {}},
      {"* 2 x", true, "* 2", {}},
      {"* , x", true, "* ", {}},
      {"x(1)(2) y", false, "x(1)(2)", {}},
      {"a.b.c d", false, "a.b.c", {}},
      {"CASE WHEN x THEN 1 END + 1", false, "CASE WHEN x THEN 1 END", {}},
      {"CASE WHEN x THEN (CASE WHEN y THEN 1 END) END, z", false, "CASE WHEN x THEN (CASE WHEN y THEN 1 END) END", {}},
      {"CASE WHEN x = 'the end' THEN 1 END", false, "CASE WHEN x = 'the end", {}},
      {"case when x then 1 end as y", false, "case when x then 1 end", {}},
      {"CASE WHEN x THEN 1", false, "CASE", {noEnd}},
      {"", false, "", {}},
      {"= 5", false, "", {NoExpressionLine("= 5", false)}},
      {"[x", false, "", {NoExpressionLine("[x", false)}},
      {"a (b",
       false,
       "a ",
       {NoExpressionLine("(b", true),
        "GetExpression: Empty expression in nested call.  Input [a (b].  Call will return with expression of [a ]."}},
      {"dbo. = x",
       false,
       "dbo. ",
       {NoExpressionLine("= x", true),
        "GetExpression: Empty expression in compound nested call.  Input [dbo. = x].  Call will return with "
        "expression of [dbo. ]."}},
  };
}

TEST(ToolkitExpressions, GetExpressionAndItsLogLines) {
  for (const auto& c : ExpressionCases()) {
    // A fresh capture for each case, so one case's log lines do not show up in the next.
    const ToolkitLogCapture log;
    int32_t end = -1;
    EXPECT_EQ(GetExpression(c.text, "P", c.nested, end), c.expected) << c.text;
    // end comes back as the expected length plus one, e.g. 6 for "a + b".
    EXPECT_EQ(end, static_cast<int32_t>(c.expected.size()) + 1) << c.text;
    EXPECT_EQ(log.Lines(), c.log) << c.text;
  }
}

// checkEnd is passed to OffsetForCase, expected is its result, and offset is the position it
// writes back.
struct CaseEndCase {
  std::string text;
  bool checkEnd, expected;
  int32_t offset;
};

TEST(ToolkitExpressions, OffsetForCase) {
  // "WHEN a THEN b END" is 17 characters, so the offset 18 points just past END; what follows
  // decides the result (AS, a statement keyword, FROM, SELECT or INTO give true, + or = give
  // false), and with checkEnd false the call gives false and offset 0. In the backend_end case the
  // END inside the word is not taken.
  const std::vector<CaseEndCase> cases = {
      {"WHEN a THEN b END AS c", true, true, 18},
      {"WHEN a THEN b END + 1", true, false, 18},
      {"WHEN a THEN b END AS c", false, false, 0},
      {"CASE WHEN a THEN b END", true, true, 23},
      {"WHEN a THEN CASE WHEN b THEN c END END, x", true, true, 39},
      {"WHEN a THEN b", true, false, 0},
      {"WHEN a THEN b END END", true, true, 18},  // a statement keyword follows
      {"WHEN x THEN backend_end END FROM t", true, true, 28},
      {"WHEN x THEN 1 END = 2", true, false, 18},
      {"WHEN x THEN 1 END SELECT", true, true, 18},
      {"WHEN x THEN 1 END INTO #t", true, true, 18},
      // More CASE than END words: the last END is the one examined last.
      {"CASE WHEN a THEN CASE WHEN b THEN 1 END", true, true, 40},
  };
  for (const auto& c : cases) {
    int32_t offset = -1;
    EXPECT_EQ(OffsetForCase(c.text, c.checkEnd, "P", offset), c.expected) << c.text;
    EXPECT_EQ(offset, c.offset) << c.text;
  }
}

// Inputs of about 1 MiB, parentheses nested 200000 deep, a 1 MiB unclosed string, a chain of 5001
// CASE expressions and a CASE without END must each still give the expected expression.
TEST(ToolkitExpressions, LongAndDeepInputsAreSafe) {
  const ToolkitLogCapture log;
  std::string sum = "a";
  while (sum.size() < (1u << 20)) sum += "+a";
  EXPECT_EQ(GetExpression(sum + " AS x", "P"), sum);

  const size_t depth = 200000;
  const std::string nested = std::string(depth, '(') + "x" + std::string(depth, ')');
  // The whole nested group, plus " + 1", is one expression, and the comma ends it.
  EXPECT_EQ(GetExpression(nested + " + 1, y", "P"), nested + " + 1");

  const std::string unclosed = "'" + std::string(1 << 20, 'a');
  EXPECT_EQ(GetExpression(unclosed, "P"), "'");

  std::string chain = "CASE WHEN a THEN 1 END";
  for (int i = 0; i < 5000; ++i) chain += " + CASE WHEN a THEN 1 END";
  // Only the first CASE is taken, as in the short "CASE WHEN x THEN 1 END + 1" case.
  EXPECT_EQ(GetExpression(chain + " AS c", "P"), "CASE WHEN a THEN 1 END");

  const std::string caseWithoutEnd = "CASE WHEN " + std::string(1 << 20, 'x');
  EXPECT_EQ(GetExpression(caseWithoutEnd, "P"), "CASE");

  std::string control;
  for (char c = 1; c < 32; ++c) control += c;
  // Characters 1 to 31 are not taken as delimiters, so the whole text comes back.
  EXPECT_EQ(GetExpression(control, "P"), control);
}

}  // namespace
}  // namespace tessary
