/*
 * Tests how ProcessSystemMessage turns the RAISERROR statements in a procedure's text into error
 * details, and how ToMessageNumber and PlusMarksInsideQuotes behave on their own. Raised runs the
 * reader under a fixed object name and flattens each detail so that cases compare field by field.
 * Table-driven cases cover message, identifier, number, severity, state and duplicate rows. A
 * fixture sends the log to a temporary file so that skipped statements can be checked by their log
 * line. A seeded random run checks the plus-mark walk against a plain reference.
 */
#include "analysis/RaisedErrors.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/SourceFile.h"
#include "foundation/ErrorHandler.h"
#include "sqltext/SqlQuotesAndComments.h"
#include "support/TestSupport.h"

namespace tessary {
namespace {

// Flattened copy of one raised error, with fields in the order Raised fills them.
struct ExpectedError {
  std::string Message, Identifier;
  int32_t MessageNumber;
  std::string Severity, State;
};

struct ErrorCase {
  std::string Text;
  std::vector<ExpectedError> Expected;
};

// The object name "dbo.Proc" is the one the log-line tests expect in their messages; rows come out
// in the order ErrorDetails iterates them.
std::vector<ExpectedError> Raised(const std::string& text) {
  ErrorDetails errors;
  ProcessSystemMessage(errors, "dbo.Proc", text);
  std::vector<ExpectedError> out;
  for (const auto& e : errors) out.push_back({e->Message, e->Identifier, e->MessageNumber, e->Severity, e->State});
  return out;
}

TEST(RaisedErrors, ReadsRaiserrorStatements) {
  const std::vector<ErrorCase> cases = {
      {"dbo.P AS RAISERROR ('Order not found', 16, 1) RETURN",
       {{"Order not found", "Order not found", 50000, "16", "1"}}},
      {"RAISERROR (N'Bad value', 10, 2)", {{"Bad value", "Bad value", 50000, "10", "2"}}},
      {"RAISERROR (50001, 16, 1)", {{"", "50001", 50001, "16", "1"}}},
      // Errors raised by number alone are told apart by their numbers.
      {"RAISERROR (50001, 16, 1) RAISERROR (50002, 11, 3)",
       {{"", "50001", 50001, "16", "1"}, {"", "50002", 50002, "11", "3"}}},
      {"RAISERROR 50001 'Old style'", {{"'Old style'", "'Old style'", 50001, "16", "1"}}},
      {"RAISERROR (@msg, 16, 1)", {{"@msg", "@msg", 50000, "16", "1"}}},
      {"RAISERROR ('Total: ' + @t, 16, 1)", {{"'Total: ' + @t", "'Total: ' + @t", 50000, "16", "1"}}},
      {"RAISERROR ('a+b', 16, 1)", {{"a+b", "a+b", 50000, "16", "1"}}},
      {"RAISERROR (\"quoted\", 16, 1)", {{"quoted", "quoted", 50000, "16", "1"}}},
      // Only a second argument that starts a statement is taken as missing.
      {"RAISERROR ('x', 16) SELECT 1", {{"x", "x", 50000, "16)", "SELECT"}}},
      {"RAISERROR 50003 SELECT 1", {{"", "50003", 50003, "0", "1"}}},
      // The same message at another severity or state is another row; the same error twice is one.
      {"RAISERROR ('dup', 16, 1) SELECT 1 RAISERROR ('dup', 10, 2)",
       {{"dup", "dup", 50000, "16", "1"}, {"dup", "dup", 50000, "10", "2"}}},
      {"RAISERROR ('dup', 16, 1) SELECT 1 RAISERROR ('dup', 16, 1)", {{"dup", "dup", 50000, "16", "1"}}},
      {"RAISERROR('Msg %s', 16, 1, @name) WITH NOWAIT", {{"Msg %s", "Msg %s", 50000, "16", "1"}}},
      {"raiserror  (  'lower' ,0,1)", {{"lower", "lower", 50000, "0", "1"}}},
      {"SELECT x_raiserror(1) FROM t", {}},
      {"RAISERROR (50004.5, 16, 1)", {{"", "50004.5", 50004, "16", "1"}}},
  };
  // SCOPED_TRACE tags every failure with its case text, and ASSERT_EQ on the sizes stops the case
  // before it indexes past the shorter vector.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto actual = Raised(c.Text);
    ASSERT_EQ(actual.size(), c.Expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
      EXPECT_EQ(actual[i].Message, c.Expected[i].Message);
      EXPECT_EQ(actual[i].Identifier, c.Expected[i].Identifier);
      EXPECT_EQ(actual[i].MessageNumber, c.Expected[i].MessageNumber);
      EXPECT_EQ(actual[i].Severity, c.Expected[i].Severity);
      EXPECT_EQ(actual[i].State, c.Expected[i].State);
    }
  }
}

class RaisedErrorLog : public ::testing::Test {
 protected:
  // Each test gets a fresh temporary folder for the log, so Log reads only the lines written
  // during that test.
  void SetUp() override { SetLogFilePath((dir_ / "run.log").string()); }
  std::string Log() const { return test::ReadFile(dir_ / "run.log"); }
  test::TempDir dir_;
};

// A RAISERROR inside a dynamic-SQL string is cut apart at its doubled quotes and has no number;
// it is skipped with a line, and the statements after it are still read.
TEST_F(RaisedErrorLog, StatementWithoutANumberIsSkipped) {
  // The inner RAISERROR yields an empty number "[]" and is dropped, while "outer" after EXEC is
  // still read as the only row.
  const auto actual =
      Raised("SET @sql = N'IF 1 = 0 RAISERROR(''inner'', 16, 1)' EXEC (@sql) RAISERROR ('outer', 16, 1)");
  ASSERT_EQ(actual.size(), 1u);
  EXPECT_EQ(actual[0].Message, "outer");
  EXPECT_NE(Log().find("ParseTSQLDetails skipped a RAISERROR statement whose message number [] is not a 32-bit "
                       "number in object [dbo.Proc]."),
            std::string::npos);
}

// Runs the whole file pipeline on a fixture; an empty Host.Asked means the host was asked nothing,
// and the two messages must stay in their order.
TEST(RaisedErrors, DynamicSqlRaiserrorDoesNotFailTheBatch) {
  test::AnalysisRun run;
  run.Options.IncludeRaiseErrors = true;
  ProcessFile(run.Analysis,
              {std::string(TESSARY_FIXTURES_DIR) + "/nature/DynamicRaiserror.sql", "DynamicRaiserror.sql"});
  EXPECT_TRUE(run.Host.Asked.empty());
  ASSERT_TRUE(run.Procs.Exists("dbo.RunCleanup"));
  std::vector<std::string> messages;
  for (const auto& error : *run.Procs.Item("dbo.RunCleanup")->RaiseErrors) messages.push_back(error->Message);
  EXPECT_EQ(messages, (std::vector<std::string>{"Cleanup started", "Cleanup failed"}));
}

TEST_F(RaisedErrorLog, NumberBeyondThirtyTwoBitsIsSkipped) {
  // 99999999999 is above the 32-bit maximum 2147483647, so no row is made and the number shows in
  // the log.
  EXPECT_TRUE(Raised("RAISERROR (99999999999, 16, 1)").empty());
  EXPECT_NE(Log().find("message number [99999999999]"), std::string::npos);
}

TEST(RaisedErrors, MessageNumbers) {
  // Blanks are trimmed and a leading "+" is accepted. Halves round to even (1.5 and 2.5 both give
  // 2, ".5" gives 0) and exponents are read. Quoted, variable, empty or out-of-range text
  // (2147483648, one past the maximum) gives nullopt.
  const std::vector<std::pair<std::string, std::optional<int32_t>>> cases = {
      {"50001", 50001},
      {" 7 ", 7},
      {"-3", -3},
      {"+4", 4},
      {"1.5", 2},
      {"2.5", 2},
      {"1e3", 1000},
      {".5", 0},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"-2147483648", -2147483648LL},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"'5'", std::nullopt},
      {"@n", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ToMessageNumber(text), expected) << "[" << text << "]";
}

// The walk with running counts must answer as testing the text after every "+" with IsInString.
bool PlusMarksInsideQuotesPlain(const std::string& message) {
  // Checks the text after each "+" with IsInString and fails on the first that does not pass,
  // which makes it quadratic in the number of plus marks.
  for (size_t plus = message.find('+'); plus != std::string::npos; plus = message.find('+', plus + 1)) {
    if (!IsInString(message.substr(plus + 1))) return false;
  }
  return true;
}

TEST(RaisedErrors, PlusMarkWalkEqualsTheTestAfterEveryPlus) {
  // Seed 17 makes all 20000 strings repeatable; the alphabet holds both quote kinds, a plus, a
  // blank and a letter.
  std::mt19937 random(17);
  const std::string alphabet = "'\"+ a";
  for (int i = 0; i < 20000; ++i) {
    std::string message;
    // Lengths run from 0 to 13, so the empty string is among the cases.
    const int length = static_cast<int>(random() % 14);
    for (int j = 0; j < length; ++j) message += alphabet[random() % alphabet.size()];
    ASSERT_EQ(PlusMarksInsideQuotes(message), PlusMarksInsideQuotesPlain(message)) << "[" << message << "]";
  }
}

}  // namespace
}  // namespace tessary
