// The sample project examples/tagged.sql with examples/Tessary.ini: every documentation tag, in
// line comments and in block comments, read through the whole input stage.
#include <gtest/gtest.h>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/SourceFile.h"
#include "run/ProjectConfiguration.h"

namespace tessary {
namespace {

// The sample is read once for the whole suite; every test only reads the shared run, so the order
// of tests does not matter.
class TaggedSampleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Created here and deleted in TearDownTestSuite, the run lives for exactly the suite's
    // duration.
    run_ = new test::AnalysisRun();
    const std::string folder = std::string(TESSARY_SOURCE_DIR) + "/examples";
    run_->Options.SourceDirectory = folder;
    // Without extended properties, the test that checks them would find nothing filled from them.
    run_->Options.UseExtendedProperties = true;
    run_->Colours = test::DataColourTables();  // for the <morvane:SQL> section
    // The configuration is read before the script, so a procedure without its own page header can
    // take the project's, as TargetedTags expects.
    ReadConfiguration(folder, run_->Colours, run_->Host, run_->Configuration);
    ProcessFile(run_->Analysis, {folder + "/tagged.sql", "tagged.sql"});
  }
  static void TearDownTestSuite() { delete run_; }
  static ProcDetail& Proc(const std::string& name) {
    // A missing procedure is recorded as a non-fatal failure that names it.
    EXPECT_TRUE(run_->Procs.Exists(name)) << name;
    return *run_->Procs.Item(name);
  }
  static test::AnalysisRun* run_;
};
test::AnalysisRun* TaggedSampleTest::run_ = nullptr;

TEST_F(TaggedSampleTest, ConfigurationFile) {
  const ProjectConfiguration& g = run_->Configuration;
  // Values keep the leading space that follows the tag in the configuration file.
  EXPECT_EQ(g.Overview,
            " Order management: the procedures behind the shop's orders and customers. Generated from the scripts in "
            "this folder.");
  // The notice keeps its line end from the file.
  EXPECT_EQ(g.NoticeText, " (c) 2026 Example Shop Ltd. Internal documentation.\r\n");
  EXPECT_EQ(g.ProjectPageHeader, "Example Shop - database reference");
  std::vector<std::string> groups;
  for (const auto& item : g.AppliesToDescriptions) groups.push_back(item->Key);
  EXPECT_EQ(groups, (std::vector<std::string>{"Customers", "Reports"}));  // ../outside refused
  EXPECT_EQ(g.AppliesToDescriptions.Item("Reports")->Value,
            "Procedures used by the monthly reports. They run after the nightly load.");
  // A category description is built from several parts joined by "<br><hr><br>", so only the later
  // part is looked for.
  EXPECT_NE(g.CategoryDescriptions.Item("Cursors")->Value.str().find("<br><hr><br> Cursors are allowed here only"),
            std::string::npos);
}

TEST_F(TaggedSampleTest, LineCommentTags) {
  const ProcDetail& p = Proc("dbo.GetCustomer");
  EXPECT_EQ(p.Description, "Returns one customer, optionally with inactive ones. It reads the Customers table only.");
  EXPECT_EQ(p.Extras().Example, "exec dbo.GetCustomer @CustomerId = 42");
  // A see-also list starts with its ";" separator before the first name.
  EXPECT_EQ(p.Extras().SeeAlso, ";dbo.ListCustomers;dbo.AddOrder");
  EXPECT_EQ(p.Extras().PageHeader, " Customers - single customer ");
  EXPECT_EQ(p.ParameterDetails->Item("CustomerId")->Description(), "The customer to read.");
  EXPECT_EQ(p.ParameterDetails->Item("IncludeInactive")->Description(), "When 1, an inactive customer is returned too.");
  ASSERT_TRUE(p.ResultSets->Exists("1"));
  const auto rs = p.ResultSets->Item("1");
  EXPECT_EQ(rs->Description, "The customer row. ");
  EXPECT_EQ(rs->Columns->Item("CustomerId")->Value, "The customer's key.");
  EXPECT_EQ(rs->Columns->Item("Name")->Value, "The name as shown on invoices.");
  EXPECT_EQ(p.Execs->Item("dbo.LogAccess")->Value, " Records who read the customer.");
}

TEST_F(TaggedSampleTest, BlockCommentTags) {
  const ProcDetail& p = Proc("dbo.ListCustomers");
  // A block-comment description keeps its <pre> sample, and a quoted query is shown as coloured
  // source using the colour tables set in SetUpTestSuite.
  EXPECT_EQ(p.Description,
            "Lists customers page by page. <pre> exec dbo.ListCustomers &nbsp;@Page = 2 </pre> The query it runs: "
            "<table border=\"0\"><tr><td nowrap class='clsSource'> <font color=blue>SELECT</font> Name "
            "<font color=blue>FROM</font> dbo.Customers <font color=blue>WHERE</font> Active = 1 "
            "<font color='teal'>-- active only</font></td></tr></table>");
  EXPECT_EQ(p.Extras().PageHeader, " Customers - lists ");
  // Text from a block comment keeps the line end before the closing mark.
  EXPECT_EQ(p.ParameterDetails->Item("Page")->Description(), "The page to return, counted from 1. \r\n");
  EXPECT_EQ(p.ResultSets->Item("1")->Columns->Item("CustomerId")->Value, "The customer's key.");
  ASSERT_TRUE(p.ResultSets->Exists("2"));
  EXPECT_EQ(p.ResultSets->Item("2")->Columns->Item("Total")->Value, "\r\nThe number of customers on all pages. \r\n");
  EXPECT_EQ(p.ResultSets->Item("2")->Description, "A single row with the count. ");
}

TEST_F(TaggedSampleTest, TargetedTags) {
  const ProcDetail& add = Proc("dbo.AddOrder");
  EXPECT_EQ(add.Extras().Example, "exec dbo.AddOrder @CustomerId = 42");
  EXPECT_EQ(add.Extras().SeeAlso, ";dbo.GetCustomer");
  // Icon, example and see-also reach this procedure through tags aimed at it by name rather than
  // through its own comments.
  EXPECT_EQ(add.IconIndex, 7);
  EXPECT_EQ(add.Extras().PageHeader, "Example Shop - database reference");  // the project's
  EXPECT_EQ(Proc("dbo.CancelOrder").Extras().Example, "exec dbo.CancelOrder @OrderId = 7");
}

TEST_F(TaggedSampleTest, OverrideTags) {
  const ProcDetail& p = Proc("dbo.ArchiveOrders");
  // The override tag sets these flags even where the code alone would not show them.
  EXPECT_TRUE(p.Override);
  EXPECT_TRUE(p.Transactional);
  EXPECT_TRUE(p.UsesCursors);
  EXPECT_TRUE(p.ChangesData);
  EXPECT_EQ(p.ParameterDetails->Item("BatchSize")->Description(), "Named by the tag only: added because of ##OV.");
  EXPECT_EQ(p.ResultSets->Item("1")->Columns->Item("ArchivedCount")->Value, "How many orders were moved.");
  EXPECT_EQ(p.ReturnValues->Item("2")->Value, "Nothing to archive.");
  EXPECT_EQ(p.Execs->Item("dbo.LogAccess")->Value, "Logs every archived order.");
  // ReadArchive stays without the flag, so an override holds for one procedure only.
  EXPECT_FALSE(Proc("dbo.ReadArchive").Override);
}

TEST_F(TaggedSampleTest, AppliesToMembers) {
  // Each member adds "\r\n", its name, a tab and its page's file name, in the order the procedures
  // are read.
  EXPECT_EQ(run_->Catalogue.AppliesToMembers.Item("Customers")->Value,
            "\r\ndbo.GetCustomer\t" + Proc("dbo.GetCustomer").HTMLFileName());
  EXPECT_EQ(run_->Catalogue.AppliesToMembers.Item("Reports")->Value,
            "\r\ndbo.ListCustomers\t" + Proc("dbo.ListCustomers").HTMLFileName() + "\r\ndbo.AddOrder\t" +
                Proc("dbo.AddOrder").HTMLFileName());
  // Cursors has a description in the configuration but no members, so no member entry is created
  // for it.
  EXPECT_FALSE(run_->Catalogue.AppliesToMembers.Exists("Cursors"));
}

TEST_F(TaggedSampleTest, ExtendedPropertiesFillOnlyWhatTagsLeftEmpty) {
  // Tags left this parameter and this description empty, so the extended properties supply them.
  EXPECT_EQ(Proc("dbo.AddOrder").ParameterDetails->Item("OrderId")->Description(), "The new order's key.");
  EXPECT_EQ(Proc("dbo.CancelOrder").Description, "Cancels an order.");
  // GetCustomer already has a tag description, so its extended property text must not appear.
  EXPECT_EQ(Proc("dbo.GetCustomer").Description.str().find("Reads one order"), std::string::npos);
}

}  // namespace
}  // namespace tessary
