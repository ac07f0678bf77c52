/*
 * These tests check ParseDetails, which reads parameter declarations from the text after an
 * object's name into a ParameterDetails, and GetParameter, which cuts out the text of the first
 * declaration. A ParameterLog fixture sends the log to a temporary file at the LogParameters level
 * and checks the lines written when a list stops or a parameter is added. Further tests count host
 * yields, give a default nested 100000 parentheses deep, and attach tag descriptions with
 * AddParameterHelp, with and without override.
 */
#include "analysis/ParameterAnalysis.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "support/TestSupport.h"

namespace tessary {
namespace {

// Mirrors one parsed parameter. In every case below, Required is false exactly when a default
// value was read.
struct ExpectedParameter {
  std::string Name, DataType, DefaultValue;
  bool Output, Required;
};

struct ParseCase {
  std::string Text;
  std::vector<ExpectedParameter> Expected;
};

// Runs ParseDetails under the fixed object name "dbo.Proc" and copies each parameter's fields,
// calling DefaultValue() for the default, so that records compare field by field.
std::vector<ExpectedParameter> Parsed(const std::string& text) {
  ParameterDetails params;
  ParseDetails(params, "dbo.Proc", text);
  std::vector<ExpectedParameter> out;
  for (const auto& p : params) out.push_back({p->Name, p->DataType, p->DefaultValue(), p->Output, p->Required});
  return out;
}

// Names are stored without "@". Types keep their parentheses and a leading schema, COLLATE is
// dropped, and defaults keep their quotes and N prefix. READONLY stays in the type. Options such
// as WITH RECOMPILE or FOR REPLICATION end the list, and text starting with a name that lacks "@"
// yields nothing.
TEST(ParameterAnalysis, ParsesDeclarations) {
  const std::vector<ParseCase> cases = {
      {"(@a int, @b varchar(20) = 'x', @c int OUTPUT)",
       {{"a", "int", "", false, true}, {"b", "varchar(20)", "'x'", false, false}, {"c", "int", "", true, true}}},
      {"(@d datetime = NULL)", {{"d", "datetime", "NULL", false, false}}},
      {"(@e varchar(5) = '')", {{"e", "varchar(5)", "''", false, false}}},
      {"@a int, @b int AS SELECT x FROM t", {{"a", "int", "", false, true}, {"b", "int", "", false, true}}},
      {"@a int WITH RECOMPILE AS SELECT 1", {{"a", "int", "", false, true}}},
      {"@a int FOR REPLICATION AS SELECT 1", {{"a", "int", "", false, true}}},
      {"(@f varchar(10) COLLATE Latin1_General_CI_AS = 'q')", {{"f", "varchar(10)", "'q'", false, false}}},
      // Everything from the last ")" on goes before the default is read.
      {"(@g numeric(10,2) = (1))", {{"g", "numeric(10,2)", "(1)", false, false}}},
      {"(x int)", {}},
      {"WITH ENCRYPTION AS SELECT 1", {}},
      {"(@h int = 5 OUTPUT, @i bit OUT)", {{"h", "int", "5", true, false}, {"i", "bit", "", true, true}}},
      {"@j int = -1, @k nvarchar(max) = N'x' AS BEGIN SET NOCOUNT ON END",
       {{"j", "int", "-1", false, false}, {"k", "nvarchar(max)", "N'x'", false, false}}},
      {"(@m [sysname] = N'dbo')", {{"m", "sysname", "N'dbo'", false, false}}},
      // A repeated name replaces the earlier record.
      {"(@n int, @n varchar(5))", {{"n", "varchar(5)", "", false, true}}},
      {"(@o int, @p int) AS", {{"o", "int", "", false, true}, {"p", "int", "", false, true}}},
      {"@q int; SELECT 1", {{"q", "int", "", false, true}}},
      {"(@r dbo.OrderTable READONLY)", {{"r", "dbo.OrderTable READONLY", "", false, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto actual = Parsed(c.Text);
    // ASSERT rather than EXPECT, so the loop below never indexes past the shorter vector.
    ASSERT_EQ(actual.size(), c.Expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
      EXPECT_EQ(actual[i].Name, c.Expected[i].Name);
      EXPECT_EQ(actual[i].DataType, c.Expected[i].DataType);
      EXPECT_EQ(actual[i].DefaultValue, c.Expected[i].DefaultValue);
      EXPECT_EQ(actual[i].Output, c.Expected[i].Output);
      EXPECT_EQ(actual[i].Required, c.Expected[i].Required);
    }
  }
}

// The first declaration is returned with its inner blanks, up to the comma or the unmatched
// closing parenthesis. "@c int AS ..." keeps its trailing blank, and text with no "@", including
// empty text, gives an empty string.
TEST(ParameterAnalysis, GetParameterCoversTheDeclarationWithItsBlanks) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"@a int = 5, @b varchar(10) OUTPUT", "@a int = 5"},
      {"@b varchar(10) OUTPUT", "@b varchar(10) OUTPUT"},
      {"@c int AS BEGIN SELECT 1", "@c int "},
      {"@d  int  =  7 , @e int", "@d  int  =  7"},
      {"@f numeric(5, 2))", "@f numeric(5, 2)"},
      {"@g int)", "@g int"},
      {"SELECT 1", ""},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(GetParameter(text, "dbo.Proc"), expected) << text;
  }
}

// Each test logs to run.log in its own temporary directory at the LogParameters level. TearDown
// sets the level back to 0 so that later tests write no parameter log.
class ParameterLog : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogFilePath((dir_ / "run.log").string());
    SetErrorLevel(LogParameters);
  }
  void TearDown() override { SetErrorLevel(0); }
  std::string Log() const { return test::ReadFile(dir_ / "run.log"); }
  test::TempDir dir_;
};

// "x int" breaks the naming rule, so only @a is kept. @b after it is never read, and a single log
// line reports both the refusal and the abort.
TEST_F(ParameterLog, NamingRuleStopsTheListWithOneLine) {
  ParameterDetails params;
  ParseDetails(params, "dbo.P", "(@a int, x int, @b int)");
  ASSERT_EQ(params.Count(), 1);
  EXPECT_NE(Log().find("The parameter [x] does not follow the rules for parameter naming and will not be added.  "
                       "Further processing of parameters on the object [dbo.P] will abort."),
            std::string::npos);
}

// Options that end the list are not treated as a naming fault, so nothing about naming is logged.
TEST_F(ParameterLog, ProcedureOptionsEndTheListSilently) {
  ParameterDetails params;
  ParseDetails(params, "dbo.P", "WITH ENCRYPTION AS SELECT 1");
  EXPECT_EQ(params.Count(), 0);
  EXPECT_EQ(Log().find("does not follow"), std::string::npos);
}

// Without parentheses, the logged working value for @a still holds the option words "WITH
// RECOMPILE" before they are cut. The parameter is then added with the type "int" alone.
TEST_F(ParameterLog, TracesUnbracedTextAndEveryParameter) {
  ParameterDetails params;
  ParseDetails(params, "dbo.P", "@a int WITH RECOMPILE AS SELECT 1");
  const std::string log = Log();
  EXPECT_NE(log.find("ParseDetails found unbraced spaced text for parameter [@a] of object [dbo.P].  "
                     "Working value [int WITH RECOMPILE]"),
            std::string::npos);
  EXPECT_NE(log.find("Adding parameter [a] of type [int] to object [dbo.P]."), std::string::npos);
}

// ScriptedHost counts its Yield calls. Three declarations give exactly three yields.
TEST(ParameterAnalysis, YieldsOncePerDeclaration) {
  test::ScriptedHost host;
  ParameterDetails params;
  ParseDetails(params, "dbo.P", "(@a int, @b int, @c int)", &host);
  EXPECT_EQ(params.Count(), 3);
  EXPECT_EQ(host.Yields, 3);
}

// The default is 100000 parentheses deep. The test passes if parsing returns and @a is recorded.
TEST(ParameterAnalysis, DeeplyNestedDefaultDoesNotOverflow) {
  const std::string nested = std::string(100000, '(') + "1" + std::string(100000, ')');
  ParameterDetails params;
  ParseDetails(params, "dbo.P", "@a int = " + nested + ", @b int AS SELECT 1");
  EXPECT_TRUE(params.Exists("a"));
}

// The parameters of list after the descriptions of the tags (name -> text) are attached.
std::unique_ptr<ParameterDetails> Described(const std::string& list,
                                            const std::vector<std::pair<std::string, std::string>>& tags,
                                            bool override) {
  // Parses the list under "dbo.P", gathers the tags as name-to-text attributes, and hands both to
  // AddParameterHelp with the given override flag.
  auto params = std::make_unique<ParameterDetails>();
  ParseDetails(*params, "dbo.P", list);
  Attributes descriptions;
  for (const auto& [name, text] : tags) descriptions.Add(name, text);
  AddParameterHelp(*params, descriptions, override);
  return params;
}

// Without override, only declared parameters take a description. The tag for z is dropped, and the
// undescribed b keeps an empty description.
TEST(ParameterAnalysis, AddHelpDescribesDeclaredParametersOnly) {
  const auto params = Described("(@a int, @b int)", {{"a", "The first one"}, {"z", "Not declared"}}, false);
  EXPECT_EQ(params->Item("a")->Description(), "The first one");
  EXPECT_EQ(params->Item("b")->Description(), "");
  EXPECT_FALSE(params->Exists("z"));
  EXPECT_EQ(params->Count(), 2);
}

// With override, a tag for an undeclared name adds a parameter. Its bracketed name "[z]" is
// cleaned to "z", it has no type, and it is neither required nor an output. The declared a keeps
// its type and takes its description.
TEST(ParameterAnalysis, AddHelpInOverrideModeAddsUndeclaredParameters) {
  const auto params = Described("(@a int)", {{"a", "Declared"}, {"[z]", "Tag's own"}}, true);
  ASSERT_EQ(params->Count(), 2);
  EXPECT_EQ(params->Item("a")->Description(), "Declared");
  EXPECT_EQ(params->Item("a")->DataType, "int");
  const auto added = params->Item("z");
  EXPECT_EQ(added->Name, "z");
  EXPECT_EQ(added->Description(), "Tag's own");  // cleaned as a name
  EXPECT_EQ(added->DataType, "");
  EXPECT_FALSE(added->Required);
  EXPECT_FALSE(added->Output);
}

}  // namespace
}  // namespace tessary
