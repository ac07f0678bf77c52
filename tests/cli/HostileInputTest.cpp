// Inputs that once made a run hang, abort or grow faster than the input, run small through the
// command line: each must end with the records its script defines and no internal error.
// bench/bounded runs the same inputs large, for time and memory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/TessaryCommand.h"
#include "support/HostileInputs.h"
#include "support/TestSupport.h"

using namespace tessary::test;

namespace {

// The units each row is run with here: enough to show the fault, small enough to stay quick.
int32_t TestUnits(const std::string& row) {
  if (row == "long-line") return 20000;
  if (row == "go-lines") return 5000;
  if (row == "long-names") return 4;
  if (row == "unclosed-comments") return 3000;
  if (row == "nested-comments") return 1000;
  if (row == "repeated-block-tags" || row == "unclosed-tag-blocks") return 500;
  if (row == "long-string") return 200000;
  return 60;
}

// The result sets each procedure of a row keeps: one SELECT each, but for the row of many.
size_t ResultSetsOf(const std::string& row, int32_t units) {
  return row == "many-result-sets" ? static_cast<size_t>(units) : 1;
}

}  // namespace

TEST_F(TessaryCommand, HostileInputsEndWithTheirRecords) {
  for (const HostileInput& row : HostileInputs()) {
    SCOPED_TRACE(row.Name);
    const int32_t units = TestUnits(row.Name);
    fs::remove_all(Path("hostile"));
    WriteFile(Path("hostile") + "/input.sql", row.Script(units));
    const Outcome o = Run({"analyze", "--source", Path("hostile"), "--quiet"});
    EXPECT_EQ(o.Status, 0) << o.Err;
    EXPECT_FALSE(Contains(o.Err, "Internal Exception")) << o.Err;
    const auto doc = nlohmann::json::parse(o.Out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << o.Out.substr(0, 200);
    const auto& procedures = doc.at("procedures");
    EXPECT_EQ(static_cast<int32_t>(procedures.size()), row.Procedures(units));
    // Each procedure keeps its own result sets.
    for (const auto& p : procedures) EXPECT_LE(p.at("resultSets").size(), ResultSetsOf(row.Name, units)) << p.at("name");
  }
}

// Comments and tags whose every opener once searched to the end of the text: each shape ends with
// what it holds, each block with its own text.
TEST_F(TessaryCommand, CommentAndTagShapesGiveWhatTheyHold) {
  struct Case {
    const char* row;
    int32_t units;
    std::function<void(const nlohmann::json& doc, int32_t units)> check;
  };
  const auto repeatedText = [](const std::string& text, int32_t units) {
    std::string all;
    for (int32_t i = 0; i < units; ++i) all += (all.empty() ? "" : " ") + text;
    return all;
  };
  const std::vector<Case> cases = {
      {"unclosed-comments", 3000,
       [](const nlohmann::json& doc, int32_t) {
         EXPECT_EQ(doc.at("procedures")[0].at("resultSets").size(), 1u) << "the SELECT before the openers";
       }},
      {"nested-comments", 1000,
       [](const nlohmann::json& doc, int32_t) { EXPECT_EQ(doc.at("procedures")[0].at("resultSets").size(), 1u); }},
      {"repeated-block-tags", 500,
       [](const nlohmann::json& doc, int32_t) {
         EXPECT_EQ(doc.at("procedures")[0].at("description"), "") << "a begin tag without its end adds nothing";
       }},
      {"unclosed-tag-blocks", 500,
       [&](const nlohmann::json& doc, int32_t units) {
         const auto& p = doc.at("procedures")[0];
         EXPECT_EQ(p.at("parameters")[0].at("description"), repeatedText("the a", units));
         EXPECT_EQ(p.at("resultSets")[0].at("columns")[0].at("description"), repeatedText("the column a", units));
         EXPECT_EQ(doc.at("tables")[0].at("columns")[0].at("description"), repeatedText("the c", units));
       }},
      {"many-result-sets", 300,
       [](const nlohmann::json& doc, int32_t units) {
         EXPECT_EQ(doc.at("procedures")[0].at("resultSets").size(), static_cast<size_t>(units));
       }},
      {"long-string", 200000,
       [](const nlohmann::json& doc, int32_t) {
         EXPECT_EQ(doc.at("procedures")[0].at("resultSets")[0].at("columns")[0].at("name"), "a");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    std::cout << "case: " << c.row << "\n";
    fs::remove_all(Path("shape"));
    WriteFile(Path("shape") + "/input.sql", HostileInputNamed(c.row).Script(c.units));
    const Outcome o = Run({"analyze", "--source", Path("shape"), "--quiet"});
    ASSERT_EQ(o.Status, 0) << o.Err;
    const auto doc = nlohmann::json::parse(o.Out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    ASSERT_EQ(doc.at("procedures").size(), 1u);
    c.check(doc, c.units);
  }
}

TEST_F(TessaryCommand, ProceduresWithoutGoEachEndAtTheNext) {
  WriteFile(Path("nogo/input.sql"), HostileInputNamed("procs-without-go").Script(3));
  const Outcome o = Run({"analyze", "--source", Path("nogo"), "--quiet"});
  ASSERT_EQ(o.Status, 0) << o.Err;
  const auto procedures = nlohmann::json::parse(o.Out).at("procedures");
  ASSERT_EQ(procedures.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const auto& p = procedures[i];
    EXPECT_EQ(p.at("name"), "dbo.P" + std::to_string(i));
    EXPECT_EQ(p.at("sourceLine"), static_cast<int>(i) + 1);
    ASSERT_EQ(p.at("resultSets").size(), 1u);
  }
}

// A select list longer than SQL Server allows (4,096 columns) is read up to the limit: the run warns
// on stderr, naming the file and the batch, documents the procedure without that result set and
// ends as it would have.
TEST_F(TessaryCommand, ALongerSelectListThanTheServerAllowsIsSkippedWithAWarning) {
  struct Case {
    const char* name;
    int32_t columns;
    size_t resultSets;
  };
  const std::string warning =
      "A statement of procedure [dbo.LongLine] in file [input.sql], batch [1] has more than 4096 columns in its select "
      "list; its result set is skipped.";
  for (const Case& c : {Case{"AtTheLimit", 4096, 1}, Case{"OnePastTheLimit", 4097, 0}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Path("wide"));
    WriteFile(Path("wide") + "/input.sql", HostileInputNamed("long-line").Script(c.columns));
    const Outcome o = Run({"analyze", "--source", Path("wide"), "--quiet"});
    EXPECT_EQ(o.Status, 0) << o.Err;
    EXPECT_EQ(Contains(o.Err, warning), c.resultSets == 0) << o.Err;
    const auto procedures = nlohmann::json::parse(o.Out).at("procedures");
    ASSERT_EQ(procedures.size(), 1u);
    EXPECT_EQ(procedures[0].at("name"), "dbo.LongLine");
    ASSERT_EQ(procedures[0].at("resultSets").size(), c.resultSets);
    if (c.resultSets == 1) {
      EXPECT_EQ(procedures[0].at("resultSets")[0].at("columns").size(), 4096u);
    }
  }
}

// Only regular files are read as scripts: a FIFO would block and a device never end.
TEST_F(TessaryCommand, AnExternalListNamingAFifoOrADeviceSkipsThem) {
  ASSERT_EQ(mkfifo(Path("src/pipe.sql").c_str(), 0600), 0);
  WriteFile(Path("list.txt"), Path("src/pipe.sql") + "\n/dev/zero\n" + Path("src/a.sql") + "\n");
  const Outcome o = Run({"analyze", "--external-list", Path("list.txt"), "--quiet"});
  EXPECT_EQ(o.Status, 0) << o.Err;
  EXPECT_TRUE(Contains(o.Err, "[" + Path("src/pipe.sql") + "] is not a regular file")) << o.Err;
  EXPECT_TRUE(Contains(o.Err, "[/dev/zero] is not a regular file")) << o.Err;
  const auto procedures = nlohmann::json::parse(o.Out).at("procedures");
  ASSERT_EQ(procedures.size(), 1u);
  EXPECT_EQ(procedures[0].at("name"), "dbo.A");
}
