#include <gtest/gtest.h>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/Batches.h"
#include "analysis/Comments.h"
#include "sqltext/HiddenMarks.h"

using namespace tessary;
using namespace tessary::test;

namespace {

struct Extracted {
  std::string code, comments;
};

Extracted Extract(const std::string& text, CommentScan scan = CommentScan::Indexed) {
  Extracted out;
  out.code = ExtractComments(SilentHost(), text, out.comments, scan);
  return out;
}

}  // namespace

TEST(ExtractComments, SeparatesCodeAndComments) {
  struct Case {
    const char* what;
    std::string text, code, comments;
  };
  const std::vector<Case> cases = {
      {"line and block comment", "\n-- Gets orders\ncreate proc p as select 1 /* note */\n",
       " create proc p as select 1 ", " \r\n-- Gets orders \r\n\r \r\n/* note  \r\n"},
      {"dashes in a closed string stay", "select '--x' from t", "select '--x' from t", ""},
      // Unprepared text only (a prepared text hides the opener in the string): the code up to the
      // closer is kept as it is, the opener inside it with it.
      {"opener in a string keeps up to the next closer", "select '/*', 1 /* c */ x", "select '/*', 1 /* c */ x", ""},
      {"opener without closer keeps the rest", "select 1 /* open\nselect 2", "select 1 /* open select 2", ""},
      {"line comment on the last line", "select 1\n-- last", "select 1 ", "-- last"},
      {"three dashes found once", "select 1 --- x\nselect 2", "select 1 select 2", " \r\n--- x \r\n"},
      {"carriage returns dropped", "a\r\n-- c\r\nb", "a b", " \r\n-- c \r\n"},
      {"line comment after a block comment", "/* a */ -- b\nc", " c", " \r\n-- b \r\n\r \r\n/* a  \r\n"},
      {"dash at the very start is not found", "-- first\nx", "-- first x", ""},
      {"two block comments", "a /* 1 */ b /* 2 */ c", "a b c", "\r \r\n/* 1  \r\n\r \r\n/* 2  \r\n"},
      {"multi-line block comment", "a /* x\ny */ b", "a b", "\r \r\n/* x \r\ny  \r\n"},
      // The opener inside a comment is part of it: passed over, not copied into the code again.
      {"nested block comment", "a /* 1 /* 2 */ 3 */ b", "a 3 */ b", "\r \r\n/* 1 /* 2  \r\n"},
      {"deeply nested block comments", "a /* /* /* x */ */ */ b", "a */ */ b", "\r \r\n/* /* /* x  \r\n"},
      {"openers without a closer keep the rest", "select 1 /* a\n/* b\n/* c", "select 1 /* a /* b /* c", ""},
  };
  for (const auto& c : cases) {
    const Extracted e = Extract(c.text);
    EXPECT_EQ(e.code, c.code) << c.what;
    EXPECT_EQ(e.comments, c.comments) << c.what;
  }
}

TEST(ExtractComments, HiddenMarksStayHidden) {
  // As prepared: the apostrophe in the comment and the dashes in the string are hidden.
  const std::string text = std::string("x = '\x08\x08' -- it\x05s\ny");
  const Extracted e = Extract(text);
  EXPECT_EQ(e.code, "x = '\x08\x08' y");
  EXPECT_EQ(e.comments, " \r\n-- it\x05s \r\n");
  EXPECT_EQ(RestoreHiddenMarks(e.comments), " \r\n-- it's \r\n");
}

TEST(ExtractSingleLineComments, DashesAfterAnOpenStringNeedTheStringToStayOpen) {
  struct Case {
    const char* what;
    std::string text, result, comments;
  };
  const std::vector<Case> cases = {
      {"string closes after the dashes", "a 'x -- y' b\nc", "a 'x -- y' b\nc", ""},
      {"string still open at the line end", "a 'x -- y\nc'", "a 'x      c'", "\n-- y\n"},
      {"dashes inside a block comment", "/* a -- b */\nc", "/* a -- b */\nc", ""},
  };
  for (const auto& c : cases) {
    std::string comments;
    EXPECT_EQ(ExtractSingleLineComments(SilentHost(), c.text, comments), c.result) << c.what;
    EXPECT_EQ(comments, c.comments) << c.what;
  }
}

TEST(RemoveOldStyleComments, OpenerInALineCommentStaysCode) {
  std::string comments;
  EXPECT_EQ(RemoveOldStyleComments(SilentHost(), "a -- x /* y */\nb", comments), "a -- x /* y */\nb");
  EXPECT_EQ(comments, "");
}

TEST(ExtractComments, YieldsWhileItWorks) {
  ScriptedHost host;
  std::string comments;
  ExtractComments(host, "a -- 1\nb /* 2 */ c", comments);
  EXPECT_GE(host.Yields, 3);
}

// The indexed scans must answer exactly as the plain ones, which rescan the text for every mark.
TEST(ExtractComments, IndexedAndPlainScansAgree) {
  const std::vector<std::string> texts = {
      "a 'b -- c\n' -- d\n/* e */ f -- g",
      "a /* b -- c */ d -- e /* f\n*/ g",
      "x 'it''s' -- y'\n'z -- w' /* '' */ v",
      "/* a /* b */ c */ d -- e\n",
      "a \"q -- r\n\" s -- t\n",
      "-- x\n-- y\n--- z",
      "a 'b\n-- c\n' d /* e\n-- f */ g 'h /* i' j */ k",
      // Dashes left in the code on a line that the blanking of a later comment joins to the next.
      "a 'x -- y' -- z\n/* c */ d -- e\nf",
      "a 'x -- y -- z\n/* c */ d' -- e\n/* g */ h",
      "--x\n a -- b\n/* c */ d",
  };
  EventRecorder events;
  for (const auto& raw : texts) {
    for (const std::string& t : {raw, HideQuotesInComments(events, raw)}) {
      const Extracted indexed = Extract(t, CommentScan::Indexed);
      const Extracted plain = Extract(t, CommentScan::Plain);
      EXPECT_EQ(indexed.code, plain.code) << t;
      EXPECT_EQ(indexed.comments, plain.comments) << t;
    }
  }
}
