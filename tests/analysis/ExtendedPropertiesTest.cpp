/*
 * Tests the reading of sp_addextendedproperty calls that set MS_Description: IsEMDescriptionBatch
 * recognises such a batch, and ProcessEMDescription applies its calls to catalogued procedures and
 * their parameters. The fixture sends the log to a file in a temporary folder, so calls that add
 * nothing are checked by the line they log, and catalogues "dbo.GetOrder" with parameter "id".
 * Every applied call appends "\r\n" and the batch source to the procedure's Source.
 */
#include <gtest/gtest.h>

#include "analysis/ExtendedProperties.h"
#include "foundation/ErrorHandler.h"
#include "support/TestSupport.h"

namespace tessary {
namespace {

// Shared start of each call; tests append the description value and the level type and name pairs.
const std::string kCall = "exec sp_addextendedproperty N'MS_Description', ";

class ExtendedPropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before any Describe so every logged line lands in the file Log reads.
    SetLogFilePath((logDir_ / "run.log").string());
    proc = procs.Add("dbo.GetOrder", "");
    proc->ParameterDetails->Add("id", "")->Name = "id";
  }
  // Cleared so logging after this test does not go to this fixture's temporary folder.
  void TearDown() override { SetLogFilePath(""); }
  std::string Log() const { return test::ReadFile(logDir_ / "run.log"); }
  // A substring search over the whole log, which grows across all cases of one test.
  bool Logged(const std::string& line) const { return Log().find(line) != std::string::npos; }

  // Applies the calls of one batch of the script "orders.sql".
  void Describe(const std::string& code, const std::string& source) {
    // "orders.sql" is the file name that appears in the logged messages.
    ProcessEMDescription(procs, "orders.sql", "", code, source);
  }

  test::TempDir logDir_;
  ProcDetails procs;
  ProcDetailPtr proc;
};

TEST_F(ExtendedPropertiesTest, RecognisesDescriptionBatches) {
  struct Case {
    std::string text;
    bool is;
  };
  // EXEC or EXECUTE in any case, any blanks or line breaks, and the property name bare, bracketed,
  // in double quotes, as an N'' literal or after "@name ="; the name must be MS_Description
  // exactly, in any case.
  const Case cases[] = {
      {kCall + "N'x'", true},
      {"EXEC  sp_addextendedproperty\r\n[MS_Description], 'x'", true},
      {"exec sp_addextendedproperty ms_description, 'x'", true},
      {"exec sp_addextendedproperty \"MS_Description\", 'x'", true},
      {"EXECUTE sp_addextendedproperty N'MS_Description', N'x'", true},
      {"exec sp_addextendedproperty @name = N'MS_Description', N'x'", true},
      {"exec sp_addextendedproperty N'Caption', N'x'", false},
      {"exec sp_addextendedproperty N'MS_DescriptionX', N'x'", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsEMDescriptionBatch(c.text), c.is) << c.text;
}

TEST_F(ExtendedPropertiesTest, ProcedureDescription) {
  const std::string code = kCall + "N'Returns one order', N'user', N'dbo', N'procedure', N'GetOrder'";
  Describe(code, "-- the batch\r\n" + code);
  EXPECT_EQ(proc->Description, "Returns one order");
  // The source is appended after a line break, even to an empty Source.
  EXPECT_EQ(proc->Source, "\r\n-- the batch\r\n" + code);
  EXPECT_TRUE(Logged("Got Level 1"));
}

TEST_F(ExtendedPropertiesTest, DescriptionTexts) {
  struct Case {
    std::string value, description;
  };
  // A leading N or n is optional, doubled apostrophes become one, surrounding blanks are trimmed
  // and non-ASCII UTF-8 text is kept.
  const Case cases[] = {
      {"N'It''s'", "It's"},
      {"'plain'", "plain"},
      {"n' padded '", "padded"},
      {"N'Заказ — café'", "Заказ — café"},
  };
  for (const auto& c : cases) {
    // Cleared each case, because a description already set is not replaced (see
    // DescriptionsFromTagsStay).
    proc->Description.clear();
    Describe(kCall + c.value + ", N'user', N'dbo', N'procedure', N'GetOrder'", "b");
    EXPECT_EQ(proc->Description, c.description) << c.value;
  }
}

TEST_F(ExtendedPropertiesTest, ParameterDescription) {
  const std::string code =
      "execute sp_addextendedproperty @functname = N'MS_Description', N'The order id', N'user', N'dbo', "
      "N'procedure', N'GetOrder', N'parameter', N'@id'";
  Describe(code, "batch");
  EXPECT_EQ(proc->ParameterDetails->Item("id")->Description(), "The order id");
  EXPECT_EQ(proc->Description, "");
  EXPECT_EQ(proc->Source, "\r\nbatch");
}

TEST_F(ExtendedPropertiesTest, DescriptionsFromTagsStay) {
  proc->Description = "From ##BD.";
  proc->ParameterDetails->Item("id")->SetDescription("From ##PD.");
  // Two calls in one code string, one for the procedure and one for its parameter; both
  // descriptions from tags are kept, yet Source still gets the batch once per call.
  Describe(kCall + "N'new', N'user', N'dbo', N'procedure', N'GetOrder' " + kCall +
               "N'new', N'user', N'dbo', N'procedure', N'GetOrder', N'parameter', N'id'",
           "batch");
  EXPECT_EQ(proc->Description, "From ##BD.");
  EXPECT_EQ(proc->ParameterDetails->Item("id")->Description(), "From ##PD.");
  EXPECT_EQ(proc->Source, "\r\nbatch\r\nbatch");
}

TEST_F(ExtendedPropertiesTest, CallsThatAddNothing) {
  struct Case {
    const char* name;
    std::string code;
    std::string logLine;
  };
  // Each case logs its reason and changes no description; the expected texts are matched exactly
  // as the code logs them.
  const Case cases[] = {
      {"procedure not analysed", kCall + "N'x', N'user', N'dbo', N'procedure', N'GetLater'",
       "The procedure [dbo.GetLater] has not be processed.  Enterprise manager documentation will not be added for "
       "it."},
      {"level 1 is a table", kCall + "N'x', N'user', N'dbo', N'table', N'Orders'",
       "The MS_Description level 1 operand of [table] is not supported.  Associated documentation will not be added"},
      {"level 2 is a column", kCall + "N'x', N'user', N'dbo', N'procedure', N'GetOrder', N'column', N'c'",
       "The MS_Description level 2 operand of [column] on stored procedure [dbo.GetOrder] is not supported.  "
       "Associated documentation will not be added"},
      {"parameter unknown", kCall + "N'x', N'user', N'dbo', N'procedure', N'GetOrder', N'parameter', N'@nope'",
       "The parameter [nope] of stored procedure [dbo.GetOrder] has not be processed.  Enterprise manager "
       "documentation will not be added for it."},
      {"cut short after the level 2 type", kCall + "N'x', N'user', N'dbo', N'procedure', N'GetOrder', N'parameter'",
       "Attempt to obtain Enterprise Manager descriptions failed reading the Level 2 Type in file [orders.sql].  "
       "Property was not added."},
      {"cut short after the level 1 type", kCall + "N'x', N'user', N'dbo', N'procedure'",
       "Attempt to obtain Enterprise Manager descriptions failed reading the Level 1 Type in file [orders.sql].  "
       "Property was not added."},
      {"no call in the code", "select 1",
       "Process enterprise manager description called but no extended properties found.  File: orders.sql"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Describe(c.code, "batch");
    EXPECT_TRUE(Logged(c.logLine)) << Log();
    EXPECT_EQ(proc->Description, "");
    EXPECT_EQ(proc->ParameterDetails->Item("id")->Description(), "");
  }
}

TEST_F(ExtendedPropertiesTest, DefaultLevelNamesAreIgnored) {
  // "default" level names count as absent, so the call describes the procedure and not the
  // parameter.
  Describe(kCall + "N'Whole procedure', N'user', N'dbo', N'procedure', N'GetOrder', default, default", "batch");
  EXPECT_EQ(proc->Description, "Whole procedure");
  EXPECT_EQ(proc->ParameterDetails->Item("id")->Description(), "");
}

}  // namespace
}  // namespace tessary
