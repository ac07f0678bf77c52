/*
 * Builds the scripts behind each HostileInput row. Each generator takes a unit count and repeats a
 * piece that many times around a fixed procedure, and each row pairs its generator with a function
 * giving the number of procedures a run must find in that script. Small procedures serve as filler
 * after the unclosed spans, and ExportedProcedure supplies the export row. HostileInputNamed looks
 * a row up by name and throws std::invalid_argument when none has it.
 */
#include "support/HostileInputs.h"

#include <stdexcept>

namespace tessary::test {

namespace {

std::string Number(int32_t i) { return std::to_string(i); }

// A small procedure alone in its batch (about 80 bytes).
std::string SmallProcedure(int32_t i) {
  // Each small procedure ends with its own GO, so every one is a separate batch.
  return "CREATE PROCEDURE dbo.P" + Number(i) + " @a int AS\r\nSELECT a, b FROM dbo.T WHERE a = @a\r\nGO\r\n";
}

std::string SmallProcedures(int32_t count) {
  std::string text;
  for (int32_t i = 0; i < count; ++i) text += SmallProcedure(i);
  return text;
}

// The comment is never closed, yet the table expects units plus one procedures, so the small
// procedures after it must still be found.
std::string OpenComment(int32_t units) {
  return "CREATE PROCEDURE dbo.OpenComment AS\r\n/* never closed\r\nSELECT 1\r\nGO\r\n" + SmallProcedures(units);
}

std::string OpenString(int32_t units) {
  return "CREATE PROCEDURE dbo.OpenString AS\r\nSELECT 'never closed\r\nGO\r\n" + SmallProcedures(units);
}

// All procedures run together with no GO; the table expects one procedure per unit.
std::string ProceduresWithoutGo(int32_t units) {
  std::string text;
  for (int32_t i = 0; i < units; ++i)
    text += "CREATE PROCEDURE dbo.P" + Number(i) + " AS SELECT a" + Number(i) + " FROM dbo.T" + Number(i) + "\r\n";
  return text;
}

std::string LongLine(int32_t columns) {
  std::string text = "CREATE PROCEDURE dbo.LongLine AS SELECT c0";
  // i % 1000 makes the column names repeat after c999, so a long line holds duplicate names.
  for (int32_t i = 1; i < columns; ++i) text += ",c" + Number(i % 1000);
  return text + " FROM dbo.T\r\n";
}

std::string GoLines(int32_t lines) {
  std::string text;
  // Four bytes a line, the length of "GO\r\n", so the string is allocated once.
  text.reserve(static_cast<size_t>(lines) * 4);
  for (int32_t i = 0; i < lines; ++i) text += "GO\r\n";
  return text;
}

std::string Export(int32_t units) {
  std::string text;
  for (int32_t i = 0; i < units; ++i) text += ExportedProcedure(i);
  return text;
}

// The longest name SQL Server allows: 128 characters for the schema and 128 for the procedure.
std::string LongNames(int32_t units) {
  std::string text;
  for (int32_t i = 0; i < units; ++i) {
    // The name is padded with 'n' to exactly 128 characters: for i = 7, "P7_" takes 3 and 125
    // follow.
    std::string name = "P" + Number(i) + "_";
    name += std::string(128 - name.size(), 'n');
    text +=
        "CREATE PROCEDURE [" + std::string(128, 's') + "].[" + name + "] @a int AS\r\nSELECT a FROM dbo.T\r\nGO\r\n";
  }
  return text;
}

std::string Repeated(const std::string& piece, int32_t units) {
  std::string text;
  // Reserved up front so repeating a piece tens of thousands of times does not reallocate as it
  // grows.
  text.reserve(piece.size() * static_cast<size_t>(units));
  for (int32_t i = 0; i < units; ++i) text += piece;
  return text;
}

// Block comments opened and never closed, one a line, after a procedure.
std::string UnclosedComments(int32_t units) {
  // No GO follows the openers, so the script ends inside open comments.
  return "CREATE PROCEDURE dbo.Openers AS\r\nSELECT a FROM dbo.T\r\n" + Repeated("/*\r\n", units);
}

// Block comments nested in each other (SQL Server allows it), all closed.
std::string NestedComments(int32_t units) {
  // Every opener is closed by a matching closer, so the script ends in one batch that holds a
  // single procedure.
  return "CREATE PROCEDURE dbo.Nested AS\r\nSELECT a FROM dbo.T\r\n" + Repeated("/* ", units) +
         Repeated(" */", units) + "\r\nGO\r\n";
}

// Description blocks begun again and again and never ended.
std::string RepeatedBlockTags(int32_t units) {
  return Repeated("-- ##BD_BEGIN repeated\r\n", units) + "CREATE PROCEDURE dbo.Repeated AS\r\nSELECT a FROM dbo.T\r\nGO\r\n";
}

// Parameter, column and result-set blocks without their end tags.
std::string UnclosedTagBlocks(int32_t units) {
  // Parameter and result-set tags come before the procedure and column tags before the table, none
  // with an end tag.
  return Repeated("-- ##PD_BEGIN @a ^^ the a\r\n-- ##RS_BEGIN a ^^ the column a\r\n", units) +
         "CREATE PROCEDURE dbo.Unclosed @a int AS\r\nSELECT a FROM dbo.T\r\nGO\r\n" +
         Repeated("-- ##CD_BEGIN c ^^ the c\r\n", units) + "CREATE TABLE dbo.T (c int)\r\nGO\r\n";
}

// One procedure of many result sets.
std::string ManyResultSets(int32_t units) {
  return "CREATE PROCEDURE dbo.Selects AS\r\n" + Repeated("SELECT a FROM dbo.T\r\n", units) + "GO\r\n";
}

// One string literal of (units) characters.
std::string LongString(int32_t units) {
  // units 'x' characters inside one literal; at the benchmark's 1x this is 3125000 characters.
  return "CREATE PROCEDURE dbo.Literal AS\r\nSELECT '" + std::string(static_cast<size_t>(units), 'x') +
         "' AS a\r\nGO\r\n";
}

// The expected procedure counts: Same for one per unit, OneMore for the unclosed procedure plus
// the small ones, One for a single procedure, None for a script of GO lines only.
int32_t Same(int32_t units) { return units; }
int32_t OneMore(int32_t units) { return units + 1; }
int32_t One(int32_t) { return 1; }
int32_t None(int32_t) { return 0; }

}  // namespace

// Two SET lines each in their own batch, a banner comment, then a bracketed procedure named with
// i, so each call gives a distinct name.
std::string ExportedProcedure(int32_t i) {
  const std::string n = Number(i);
  return "SET ANSI_NULLS ON\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\n"
         "-- =============================================\r\n"
         "-- Description: returns the orders of customer " +
         n +
         "\r\n"
         "-- =============================================\r\n"
         "CREATE PROCEDURE [dbo].[usp_GetOrders" +
         n +
         "]\r\n"
         "\t@CustomerId int,\r\n\t@Since datetime = NULL\r\nAS\r\nBEGIN\r\n\tSET NOCOUNT ON;\r\n"
         "\tSELECT o.OrderId, o.OrderDate, o.Total\r\n\tFROM [dbo].[Orders] o\r\n"
         "\tWHERE o.CustomerId = @CustomerId AND (@Since IS NULL OR o.OrderDate >= @Since)\r\n"
         "\tORDER BY o.OrderDate DESC;\r\nEND\r\nGO\r\n";
}

const std::vector<HostileInput>& HostileInputs() {
  // Built once on the first call; each row gives its name, description, command, 1x units,
  // generator and procedure count, in that order.
  static const std::vector<HostileInput> rows = {
      {"open-comment", "a procedure whose /* comment is never closed, then one small procedure per batch (units)",
       "analyze", 4000, OpenComment, OneMore},
      {"open-string", "a procedure whose string is never closed, then one small procedure per batch (units)", "analyze",
       4000, OpenString, OneMore},
      {"procs-without-go", "one-line procedures (units) with no GO between them", "analyze", 1000, ProceduresWithoutGo,
       Same},
      {"long-line", "one line: a select list of (units) columns", "analyze", 162500, LongLine, One},
      {"go-lines", "(units) GO lines and nothing else", "analyze", 62500, GoLines, None},
      {"export", "a generated-scripts export of (units) procedures separated by GO", "analyze", 28000, Export, Same},
      {"long-names", "(units) procedures named [128 characters].[128 characters]", "build", 4, LongNames, Same},
      {"many-pages", "(units) small procedures, one per batch", "build", 250, SmallProcedures, Same},
      {"unclosed-comments", "a procedure, then (units) lines that open a block comment and never close it", "analyze",
       100000, UnclosedComments, One},
      {"nested-comments", "a procedure, then (units) block comments nested in each other", "analyze", 16000,
       NestedComments, One},
      {"repeated-block-tags", "(units) lines of ##BD_BEGIN without ##BD_END before a procedure", "analyze", 10000,
       RepeatedBlockTags, One},
      {"unclosed-tag-blocks", "(units) ##PD_BEGIN and ##RS_BEGIN lines before a procedure, ##CD_BEGIN before a table",
       "analyze", 2500, UnclosedTagBlocks, One},
      {"many-result-sets", "one procedure of (units) SELECT statements", "analyze", 50000, ManyResultSets, One},
      {"long-string", "one procedure selecting a string literal of (units) characters", "analyze", 3125000,
       LongString, One},
  };
  return rows;
}

// A linear search over the table, which has few rows.
const HostileInput& HostileInputNamed(const std::string& name) {
  for (const auto& row : HostileInputs())
    if (row.Name == name) return row;
  throw std::invalid_argument("no generated input named " + name);
}

}  // namespace tessary::test
