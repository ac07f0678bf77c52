/*
 * Tests the cutting of a script into batches at GO lines, the preparation of source text (a
 * leading " \r\n", tabs expanded, no-break spaces made blanks), the finding of quote and comment
 * marks, and the hiding of marks that stand inside strings, comments and delimited names. The fast
 * routines are checked against plain reference forms, a chain of two replacements and one regular
 * expression, first on small cases and then on every .sql script of the corpus. Progress is
 * checked through the calls the routines make: status lines while splitting, yields, and status
 * lines every two hundred marks while hiding.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/Batches.h"
#include "analysis/ScriptReader.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "sqltext/HiddenMarks.h"
#include "support/Corpus.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// Splits text as the file "f.sql" and returns the batch texts in order, checking on the way that
// Index numbers the batches 0, 1, 2 and so on with no gap.
std::vector<std::string> SplitTexts(const std::string& text) {
  Batches batches;
  batches.Split(text, "f.sql");
  std::vector<std::string> texts;
  int key = 0;
  for (const auto& b : batches) {
    EXPECT_EQ(b.Index, key++);
    texts.emplace_back(b.Text);
  }
  return texts;
}

using Texts = std::vector<std::string>;

}  // namespace

TEST(Batches, SplitsAtGoLines) {
  struct Case {
    const char* what;
    std::string text;
    Texts batches;
  };
  // Across these cases the GO line itself never appears in a batch, a GO at the very end adds no
  // empty batch, and "GO 5", "go;" and "GOTO" are not separators.
  const std::vector<Case> cases = {
      {"GO on the first line", " \r\nGO\r\nselect 1", {" \r\n", "\nselect 1"}},
      {"last GO without line break",
       " \r\nselect 1\r\nGO\r\nselect 2\r\nGO",
       {" \r\nselect 1\r\n", "\r\nselect 2\r\n"}},
      {"no GO", " \r\nselect 1\r\nselect 2", {" \r\nselect 1\r\nselect 2"}},
      {"GO inside a block comment",
       " \r\n/* x\r\nGO\r\n*/ select 1\r\nGO\r\nselect 2",
       {" \r\n/* x\r\nGO\r\n*/ select 1\r\n", "\nselect 2"}},
      // The last batch keeps the comment after its GO whole, like a middle batch.
      {"last GO followed by a comment", " \r\nselect 1\r\nGO -- done", {" \r\nselect 1\r\n", "-- done"}},
      {"middle GO followed by a comment",
       " \r\nselect 1\r\nGO -- x\r\nselect 2\r\nGO\r\n",
       {" \r\nselect 1\r\n", "-- x\r\nselect 2\r\n", "\n"}},
      {"GO followed by a block comment",
       " \r\nselect 1\r\n\tgo/* c */\r\nselect 2",
       {" \r\nselect 1\r\n", "/* c */\r\nselect 2"}},
      {"lower case go with blanks at the end", " \r\nselect 1\r\n  go  ", {" \r\nselect 1\r\n"}},
      {"GOTO, GO with a count and go; do not split",
       " \r\nGOTO x\r\nGO 5\r\ngo;\r\n",
       {" \r\nGOTO x\r\nGO 5\r\ngo;\r\n"}},
      // Each GO line ends a batch of the line break before it, so the batches after them keep
      // their numbers.
      {"GO lines alone", " \r\nGO\r\nGO\r\nGO\r\n", {" \r\n", "\r\n", "\r\n", "\n"}},
      {"empty", "", {}},
  };
  // The case name is printed with a failing comparison, since all cases share one test.
  for (const auto& c : cases) EXPECT_EQ(SplitTexts(c.text), c.batches) << c.what;
}

// The only GO line sits inside a comment that closes later, so it does not split; the section it
// would have formed is logged as not valid SQL, and with no section left the whole text is one
// batch.
TEST(Batches, SeparatorsInsideCommentsAreLogged) {
  LogCapture log;
  const std::string text = " \r\n/*\r\nGO\r\n*/\r\nselect 1";
  EXPECT_EQ(SplitTexts(text), Texts{text});
  EXPECT_TRUE(log.Contains("Block [0] is not valid SQL, skipping"));
  EXPECT_TRUE(
      log.Contains("Split: We have no more sections to work with. No sections contain SQL in file [f.sql]."
                   "  Entire file will be considered a batch."));
}

TEST(Batches, StatusEveryTenSeparators) {
  // Twelve "select n" lines, each followed by a GO line; the text ends with a line break after the
  // last GO, which still gives a thirteenth batch.
  std::string text = " \r\n";
  for (int i = 0; i < 12; ++i) text += "select " + std::to_string(i) + "\r\nGO\r\n";
  std::vector<std::string> statuses;
  int yields = 0;
  // The first callback collects status lines and the second counts yields, so the test can pin
  // exactly when each is called.
  Batches batches([&](const std::string& s) { statuses.push_back(s); }, [&] { ++yields; });
  batches.Split(text, "f.sql");
  EXPECT_EQ(batches.Count(), 13);
  // Status lines come at the 0th and 10th separator, counted out of 11, and an empty status clears
  // the line at the end.
  EXPECT_EQ(statuses,
            (std::vector<std::string>{"Validating batches ... (0 of 11)", "Validating batches ... (10 of 11)", ""}));
  // Fourteen yields for this text; RemoveAll below must leave the collection empty.
  EXPECT_EQ(yields, 14);
  batches.RemoveAll();
  EXPECT_EQ(batches.Count(), 0);
}

// A GO line splits unless it stands inside a block comment that closes later in the text; a
// comment that never closes ends at the next GO line, so it does not swallow the script.
TEST(Batches, BlockCommentsAroundGoLines) {
  // logLine is a line the log must hold; when it is empty, the log must hold neither the
  // never-closed line nor the not-valid line.
  struct Case {
    const char* what;
    std::string text;
    Texts batches;
    std::string logLine;
  };
  const std::vector<Case> cases = {
      {"comment never closed",
       " \r\n/* open\r\nGO\r\nselect 1\r\nGO\r\nselect 2",
       {" \r\n/* open\r\n", "\r\nselect 1\r\n", "\nselect 2"},
       "Split: the block comment on line 1 of file [f.sql] is never closed; it ends at the next GO line."},
      {"comment closed two batches on",
       " \r\n/* a\r\nGO\r\nb\r\nGO\r\n*/ select 1\r\nGO\r\nselect 2",
       {" \r\n/* a\r\nGO\r\nb\r\nGO\r\n*/ select 1\r\n", "\nselect 2"},
       "Block [1] is not valid SQL, skipping"},
      {"a stray closer does not open anything",
       " \r\nselect 1 */\r\nGO\r\nselect 2",
       {" \r\nselect 1 */\r\n", "\nselect 2"},
       ""},
      {"a comment opened after the GO line",
       " \r\nselect 1\r\nGO\r\nselect 2 /* open",
       {" \r\nselect 1\r\n", "\nselect 2 /* open"},
       ""},
      {"/*/ opens and does not close",
       " \r\n/*/ a\r\nGO\r\n*/ select 1\r\nGO\r\nselect 2",
       {" \r\n/*/ a\r\nGO\r\n*/ select 1\r\n", "\nselect 2"},
       "Block [0] is not valid SQL, skipping"},
  };
  for (const auto& c : cases) {
    LogCapture log;
    EXPECT_EQ(SplitTexts(c.text), c.batches) << c.what;
    if (c.logLine.empty()) {
      EXPECT_FALSE(log.Contains("never closed") || log.Contains("not valid SQL")) << c.what << ": " << log.Text();
    } else {
      EXPECT_TRUE(log.Contains(c.logLine)) << c.what << ": " << log.Text();
    }
  }
}

// Each tab becomes tabSize blanks: "a\tb" at 4 gives "a    b", always after the added " \r\n".
TEST(Batches, PrepareSourceTextExpandsTabs) {
  EXPECT_EQ(PrepareSourceText("a\tb", 4), " \r\na    b");
  EXPECT_EQ(PrepareSourceText("\t", 1), " \r\n ");
}

namespace {
// The preparation as two plain replacements: tabs, then no-break spaces.
std::string PreparedByReplacing(const std::string& text, int32_t tabSize) {
  // Reference form of the preparation; tabs are replaced before no-break spaces, so in
  // "\xC2\t\xA0" the blanks put in for the tab keep the two bytes apart.
  return " \r\n" + vb::Replace(vb::Replace(text, "\t", vb::Space(tabSize)), kNoBreakSpace, " ");
}
}  // namespace

TEST(Batches, PrepareSourceTextIsTheReplacementsOfTabsAndNoBreakSpaces) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Several cases put a lead byte where a byte-by-byte scan could go wrong: at the end, doubled,
  // or before a tab.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"nothing to replace", "select 1"},
      {"tabs at both ends and together", "\tselect\t\t1\t"},
      {"no-break spaces",
       "a\xC2\xA0"
       "b\xC2\xA0"},
      {"lead byte of another character", "\xC2\xA9 2026 \xC3\xA9t\xC3\xA9"},
      {"lead byte at the very end", "abc\xC2"},
      {"lead byte doubled before a no-break space", "\xC2\xC2\xA0x"},
      {"tab between the two bytes", "\xC2\t\xA0"},
      {"line ends stay", "a\r\n\tb\n"},
  };
  for (const Case& c : cases) {
    // Printing each name before its checks shows which case was running if the routine crashes
    // rather than fails.
    std::printf("  %s\n", c.name);
    // Both tab sizes are tried, since at 1 a tab and a blank take the same room.
    for (int32_t tabSize : {1, 4})
      EXPECT_EQ(PrepareSourceText(c.text, tabSize), PreparedByReplacing(c.text, tabSize)) << c.name;
  }
}

TEST(Batches, PrepareSourceTextIsTheReplacementsOnEveryCorpusScript) {
  TESSARY_REQUIRE_CORPUS();
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(CorpusFolder())) {
    // Only regular files whose extension is ".sql" in any case are read.
    if (!entry.is_regular_file() || vb::LCase(entry.path().extension().string()) != ".sql") continue;
    const std::string text = ReadScriptFile(entry.path().string());
    ASSERT_TRUE(PrepareSourceText(text, 4) == PreparedByReplacing(text, 4)) << entry.path();
    ++files;
  }
  // More than 100 scripts must have been checked, so a walk of a wrong or empty folder cannot
  // pass.
  EXPECT_GT(files, 100u);
}

TEST(HideQuotesInComments, HidesMarksInsideStringsAndComments) {
  struct Case {
    const char* what;
    std::string text, hidden;
  };
  // One-character strings for the hidden apostrophe, double quote and star; DD is the pair that
  // stands for "--".
  const std::string A = std::string(1, kHiddenApostrophe), Q = std::string(1, kHiddenDoubleQuote);
  const std::string S = std::string(1, kHiddenStar), DD = std::string(2, kHiddenDash);
  const std::vector<Case> cases = {
      {"apostrophe in a line comment", "-- it's\r\nselect 1", "-- it" + A + "s\r\nselect 1"},
      {"dashes in a string", "select '--x'", "select '" + DD + "x'"},
      {"apostrophe in a block comment", "/* it's */ select 1", "/* it" + A + "s */ select 1"},
      {"opener in a string", "select '/*' from t", "select '/" + S + "' from t"},
      {"apostrophe in a quoted name", "select \"a'b\"", "select \"a" + A + "b\""},
      {"opener in a line comment", "-- a /* b\nselect 1 */", "-- a /" + S + " b\nselect 1 */"},
      {"doubled apostrophes stay", "'it''s -- x'", "'it''s " + DD + " x'"},
      {"string left open", "select 'abc -- it\"s", "select 'abc -- it\"s"},
      {"block left open", "/* it's", "/* it's"},
      {"quote after a closed comment", "/* a */ 'b--'", "/* a */ 'b" + DD + "'"},
      {"line comment ends at carriage return", "-- a'\rselect 'x--'", "-- a" + A + "\rselect 'x" + DD + "'"},
      {"nothing to hide", "select 1 -- plain\n", "select 1 -- plain\n"},
      // A GO line ends the batch, and so a string or a comment that does not close later.
      {"string left open before a GO line", "select 'a--\r\nGO\r\nselect 'b--'",
       "select 'a" + DD + "\r\nGO\r\nselect 'b" + DD + "'"},
      {"block left open before a GO line", "/* it's\r\nGO\r\nselect 'b--'",
       "/* it" + A + "s\r\nGO\r\nselect 'b" + DD + "'"},
      {"block closed after a GO line", "/* it's\r\nGO\r\n*/ 'x'", "/* it" + A + "s\r\nGO\r\n*/ 'x'"},
      {"marks in a bracketed name", "create proc [it's -- x]] /*] as select 'y--'",
       "create proc [it" + A + "s " + DD + " x]] /" + S + "] as select 'y" + DD + "'"},
  };
  // One recorder serves all cases; none of these texts has enough marks to reach a status line.
  EventRecorder events;
  for (const auto& c : cases) {
    const std::string hidden = HideQuotesInComments(events, c.text);
    EXPECT_EQ(hidden, c.hidden) << c.what;
    EXPECT_EQ(RestoreHiddenMarks(hidden), c.text) << c.what;
  }
}

namespace {

// The plain form of QuoteAndCommentMarks: one pattern, matched mark by mark.
std::vector<MarkSpan> MarksByPattern(const std::string& text) {
  // The alternatives, in order: closer, opener, two dashes, a run of apostrophes, a run of double
  // quotes, an opening bracket, a run of closing brackets, and a GO line that starts at its line
  // break and must be followed by a dash, slash, line break or the end.
  std::vector<MarkSpan> marks;
  for (const auto& m : Regex(R"(\*/|/\*|--|'+|"+|\[|\]+|[\n\r][ \t]*go[ \t]*(?=[-/\n\r]|$))").Execute(text))
    marks.push_back({static_cast<size_t>(m.FirstIndex), static_cast<size_t>(m.Length)});
  return marks;
}

}  // namespace

TEST(QuoteAndCommentMarks, FindsWhatThePatternFinds) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<MarkSpan> marks;
  };
  // In "'it''s'" the doubled apostrophe is one span {3,2}; the GO span {2,7} starts at the line
  // feed and covers blanks and tabs, with the carriage return only looked at.
  const std::vector<Case> cases = {
      {"comment marks", "a /* b */ c -- d", {{2, 2}, {7, 2}, {12, 2}}},
      {"runs of quotes and brackets are one mark each",
       "'it''s' \"\" [a]]]",
       {{0, 1}, {3, 2}, {6, 1}, {8, 2}, {11, 1}, {13, 3}}},
      {"three dashes: one mark and a dash", "---", {{0, 2}}},
      {"/*/ opens; the slash after it is no closer", "/*/", {{0, 2}}},
      {"*/* closes; the star after it is no opener", "*/*", {{0, 2}}},
      {"GO line in any case with blanks and tabs", "x\r\n \tGo \t\r\ny", {{2, 7}}},
      {"GO line at the end of the text", "x\ngo", {{1, 3}}},
      {"GO before a comment", "x\ngo--c\n/*", {{1, 3}, {4, 2}, {8, 2}}},
      {"GO followed by a word is no GO line", "x\ngot\n", {}},
      {"GO with a count is no GO line", "x\ngo 5\n", {}},
      {"a lone line break at the end", "x\n", {}},
      {"G at the end", "\ng", {}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case is checked against its written spans and against the pattern, so both forms are
    // pinned.
    EXPECT_EQ(QuoteAndCommentMarks(c.text), c.marks);
    EXPECT_EQ(QuoteAndCommentMarks(c.text), MarksByPattern(c.text));
  }
}

// Every script of the corpus, prepared as it is read, has the same marks both ways.
TEST(QuoteAndCommentMarks, MatchThePatternOnEveryCorpusScript) {
  TESSARY_REQUIRE_CORPUS();
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(CorpusFolder())) {
    if (!entry.is_regular_file() || vb::LCase(entry.path().extension().string()) != ".sql") continue;
    // Tab size 1 matches how these scripts are prepared when read.
    const std::string text = PrepareSourceText(ReadScriptFile(entry.path().string()), 1);
    ASSERT_EQ(QuoteAndCommentMarks(text), MarksByPattern(text)) << entry.path();
    ++files;
  }
  EXPECT_GT(files, 100u);
}

// 250 copies of "'a' " make 500 apostrophe marks; status lines come at 200 and 400, none at 500.
TEST(HideQuotesInComments, StatusEveryTwoHundredMarks) {
  EventRecorder events;
  std::string text;
  for (int i = 0; i < 250; ++i) text += "'a' ";  // 500 marks
  HideQuotesInComments(events, text);
  EXPECT_EQ(events.Seen, (std::vector<std::string>{"Status(Preparing source file section ... (200 of 500))",
                                                   "Status(Preparing source file section ... (400 of 500))"}));
}
