#include <gtest/gtest.h>

#include "analysis/SourcePositions.h"

using namespace tessary;

TEST(SourcePositions, LinesEndAtCrLfLfAndLoneCr) {
  struct Case {
    const char* what;
    std::string text;
    size_t offset;
    int32_t line;
  };
  const std::vector<Case> cases = {
      {"first character", "abc\r\ndef", 0, 1},
      {"the CR of CR LF is still on its line", "abc\r\ndef", 3, 1},
      {"the LF of CR LF is still on its line", "abc\r\ndef", 4, 1},
      {"after CR LF", "abc\r\ndef", 5, 2},
      {"LF", "a\nb\nc", 4, 3},
      {"lone CR", "a\rb\rc", 4, 3},
      {"mixed", "a\r\nb\nc\rd", 7, 4},
      {"empty lines count", "\n\n\nx", 3, 4},
      {"past the end", "a\nb", 99, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(LineIndex(c.text).LineAt(c.offset), c.line) << c.what;
}

TEST(SourcePositions, CommentsBecomeBlanksButLineBreaksStay) {
  const std::string text = "a -- x\r\nb /* y\nz */ c 'd--' /* open";
  const std::string blanked = BlankComments(text);
  EXPECT_EQ(blanked.size(), text.size());
  EXPECT_EQ(blanked, "a     \r\nb     \n     c 'd--'        ");
}

TEST(SourcePositions, ProcedureStatementsOutsideComments) {
  struct Case {
    const char* what;
    std::string batch;
    std::vector<size_t> offsets;
  };
  const std::vector<Case> cases = {
      {"create procedure", "\r\nCREATE PROCEDURE dbo.A AS SELECT 1", {2}},
      {"alter proc after a comment", "-- create procedure x\r\nalter proc dbo.A as return", {23}},
      {"in a block comment", "/* CREATE PROCEDURE old */ create procedure dbo.B as return", {27}},
      {"two statements", "create proc a as return\ncreate proc b as return", {0, 24}},
      {"words across lines", "create\r\n  procedure a as return", {0}},
      {"not a procedure", "create table t (a int)", {}},
      {"create or alter is not read as one", "create procedurex", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ProcedureStatementOffsets(c.batch), c.offsets) << c.what;
}

TEST(SourcePositions, ParameterDeclarationsInOrder) {
  const std::string batch =
      "create procedure p -- @b is documented below\r\n"
      "  @a int,\r\n"
      "  @ab int = 1, @b varchar(10) output\r\n"
      "as select @@a, @a, @b";
  const std::vector<size_t> offsets = ParameterDeclarationOffsets(batch, 0, {"a", "AB", "b", "missing"});
  ASSERT_EQ(offsets.size(), 4u);
  EXPECT_EQ(offsets[0], batch.find("@a int"));
  EXPECT_EQ(offsets[1], batch.find("@ab"));
  EXPECT_EQ(offsets[2], batch.find("@b varchar"));
  EXPECT_EQ(offsets[3], std::string::npos);
  const LineIndex lines(batch);
  EXPECT_EQ(lines.LineAt(offsets[0]), 2);
  EXPECT_EQ(lines.LineAt(offsets[2]), 3);
}
