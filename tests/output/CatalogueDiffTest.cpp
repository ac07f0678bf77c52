/*
 * Checks the interface comparison of two catalogues and the reports built from it. Changes() reads
 * two fixed JSON catalogues through CatalogueFromJson and compares them with DiffCatalogues. The
 * first test then checks, by position, every change's kind, subject, old and new values, breaking
 * flag and rule. Later tests check that a catalogue compared with itself gives no changes, and
 * that DiffText, DiffMarkdown and DiffJson agree on the same list. They also check that Markdown
 * escapes names, and that a malformed document fails with a message naming the path of the bad
 * field.
 */
#include <gtest/gtest.h>

#include "output/CatalogueDiff.h"
#include "output/CatalogueReading.h"
#include "output/DiffReport.h"

using namespace tessary;
using nlohmann::json;

namespace {

// Two versions of a small catalogue, as `tessary analyze` writes them, with every kind of change.
const char* const kOld = R"json({"procedures": [
  {"name": "dbo.GetOrder", "parameters": [
     {"name": "id", "dataType": "int", "defaultValue": "", "required": true, "output": false},
     {"name": "mode", "dataType": "varchar(10)", "defaultValue": "'all'", "required": false, "output": false},
     {"name": "total", "dataType": "money", "defaultValue": "", "required": true, "output": true},
     {"name": "gone", "dataType": "int", "defaultValue": "0", "required": false, "output": false},
     {"name": "flag", "dataType": "bit", "defaultValue": "", "required": true, "output": false},
     {"name": "size", "dataType": "int", "defaultValue": "1", "required": false, "output": false}],
   "resultSets": [{"key": "1", "columns": [{"name": "Id"}, {"name": "Old"}]}, {"key": "2", "columns": []}],
   "errors": [{"message": "Order not found", "messageNumber": 50000}],
   "execs": [{"name": "dbo.Audit"}]},
  {"name": "dbo.Removed"},
  {"name": "dbo.Same", "parameters": [{"name": "a", "dataType": "int", "required": true}]}
]})json";

// The names and types of dbo.Same differ from kOld only in letter case, and the procedures come in
// another order; neither shows up as a change in the expected list. Dropping @gone (position 4)
// moves @flag from 5 to 4 and @size from 6 to 5. Result set 3 has no "columns" key at all.
const char* const kNew = R"json({"procedures": [
  {"name": "dbo.Same", "parameters": [{"name": "A", "dataType": "INT", "required": true}]},
  {"name": "dbo.GetOrder", "parameters": [
     {"name": "id", "dataType": "bigint", "defaultValue": "", "required": true, "output": false},
     {"name": "mode", "dataType": "varchar(10)", "defaultValue": "", "required": true, "output": false},
     {"name": "total", "dataType": "money", "defaultValue": "", "required": true, "output": false},
     {"name": "flag", "dataType": "bit", "defaultValue": "0", "required": false, "output": true},
     {"name": "size", "dataType": "int", "defaultValue": "2", "required": false, "output": false},
     {"name": "extra", "dataType": "int", "defaultValue": "", "required": true, "output": false},
     {"name": "optional", "dataType": "int", "defaultValue": "5", "required": false, "output": false}],
   "resultSets": [{"key": "1", "columns": [{"name": "Id"}, {"name": "New"}]}, {"key": "3"}],
   "errors": [{"message": "Order locked", "messageNumber": 50000}],
   "execs": [{"name": "dbo.Log"}]},
  {"name": "dbo.Added"}
]})json";

// Both documents are fixed constants, so the catalogues CatalogueFromJson returns are dereferenced
// without a check.
std::vector<CatalogueChange> Changes() {
  return DiffCatalogues(*CatalogueFromJson(json::parse(kOld)), *CatalogueFromJson(json::parse(kNew)));
}

}  // namespace

// The changes are compared by index, so the order DiffCatalogues emits them in is part of what is
// tested.
TEST(CatalogueDiff, EveryKindOfChangeIsFoundAndClassed) {
  struct Expected {
    const char* procedure;
    const char* change;
    const char* subject;
    const char* oldValue;
    const char* newValue;
    bool breaking;
  };
  // Whether an added parameter breaks callers depends on whether it must be passed: @extra is
  // required with no default and is breaking, while @optional has default 5 and is compatible.
  // Error changes are compatible even though both errors share number 50000. Losing result set 2
  // is breaking even though it had no columns.
  const std::vector<Expected> expected = {
      {"dbo.GetOrder", "parameter-retyped", "@id", "int", "bigint", true},
      {"dbo.GetOrder", "default-dropped", "@mode", "'all'", "", true},
      {"dbo.GetOrder", "output-dropped", "@total", "", "", true},
      {"dbo.GetOrder", "default-added", "@flag", "", "0", false},
      {"dbo.GetOrder", "output-added", "@flag", "", "", false},
      {"dbo.GetOrder", "default-changed", "@size", "1", "2", false},
      {"dbo.GetOrder", "parameter-added", "@extra", "", "int", true},
      {"dbo.GetOrder", "parameter-added", "@optional", "", "int", false},
      {"dbo.GetOrder", "parameter-removed", "@gone", "int", "", true},
      {"dbo.GetOrder", "parameter-moved", "@flag", "position 5", "position 4", true},
      {"dbo.GetOrder", "parameter-moved", "@size", "position 6", "position 5", true},
      {"dbo.GetOrder", "column-added", "New of result set 1", "", "", false},
      {"dbo.GetOrder", "column-removed", "Old of result set 1", "", "", true},
      {"dbo.GetOrder", "result-set-added", "result set 3", "", "", false},
      {"dbo.GetOrder", "result-set-removed", "result set 2", "", "", true},
      {"dbo.GetOrder", "error-added", "error Order locked", "", "", false},
      {"dbo.GetOrder", "error-removed", "error Order not found", "", "", false},
      {"dbo.GetOrder", "call-added", "dbo.Log", "", "", false},
      {"dbo.GetOrder", "call-removed", "dbo.Audit", "", "", false},
      {"dbo.Added", "procedure-added", "", "", "", false},
      {"dbo.Removed", "procedure-removed", "", "", "", true},
  };
  const auto changes = Changes();
  // If the count is wrong, the whole text report is printed so the actual changes can be seen.
  ASSERT_EQ(changes.size(), expected.size()) << DiffText(changes);
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& c = changes[i];
    const auto& e = expected[i];
    // Labels each failed expectation with the change it belongs to.
    const std::string what = std::string(e.change) + " " + e.subject;
    EXPECT_EQ(c.Name, e.procedure) << what;
    EXPECT_STREQ(KindName(c.Kind), e.change) << what;
    EXPECT_EQ(c.Subject, e.subject) << what;
    EXPECT_EQ(c.Old, e.oldValue) << what;
    EXPECT_EQ(c.New, e.newValue) << what;
    EXPECT_EQ(c.Breaking, e.breaking) << what;
    // Every change, breaking or not, must carry a rule explaining its class.
    EXPECT_FALSE(c.Rule.empty()) << what;
  }
}

// The same parsed catalogue is passed as both sides, so nothing can differ. An empty list still
// renders one fixed line.
TEST(CatalogueDiff, SameCatalogueHasNoChanges) {
  const auto procs = CatalogueFromJson(json::parse(kNew));
  EXPECT_TRUE(DiffCatalogues(*procs, *procs).empty());
  EXPECT_EQ(DiffText({}), "no interface changes\n");
}

TEST(DiffReport, TextMarkdownAndJsonShowTheSameChanges) {
  const auto changes = Changes();
  // The expected list above has 10 breaking and 11 compatible entries, 21 in all, which the text
  // summary and the JSON summary both repeat.
  EXPECT_TRUE(AnyBreaking(changes));
  const std::string text = DiffText(changes);
  // A text line reads: the procedure name on its own line, then an indented padded class, the kind
  // with hyphens shown as spaces, the subject, "(old -> new)", and the rule after a colon.
  EXPECT_NE(text.find("dbo.GetOrder\n  breaking   parameter retyped @id (int -> bigint): a changed type can reject or "
                      "alter the values callers pass\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("21 changes: 10 breaking, 11 compatible\n"), std::string::npos) << text;

  const std::string md = DiffMarkdown(changes);
  // Breaking changes first: dbo.Removed (breaking) before dbo.Added (compatible only), and in the
  // table of dbo.GetOrder the last breaking row comes before the first compatible one.
  EXPECT_LT(md.find("### dbo.Removed"), md.find("### dbo.Added"));
  // "result set removed" is the last breaking row and "default added" the first compatible one, so
  // this holds only if the table groups breaking rows before compatible ones.
  EXPECT_LT(md.find("| **breaking** | result set removed"), md.find("| compatible | default added"));
  EXPECT_NE(md.find("| **breaking** | parameter retyped | @id | int | bigint | a changed type"), std::string::npos)
      << md;

  const json j = DiffJson(changes);
  EXPECT_EQ(j["summary"]["breaking"], 10);
  EXPECT_EQ(j["summary"]["compatible"], 11);
  // changes[0] is the first change DiffCatalogues returned, the retyped @id.
  EXPECT_EQ(j["changes"][0]["change"], "parameter-retyped");
  EXPECT_EQ(j["changes"][0]["breaking"], true);
}

// The old side is empty, so the only change is the procedure being added. Its heading shows the
// name without brackets, with each of |, *, _, < and > escaped by a backslash.
TEST(DiffReport, MarkdownEscapesNamesInTables) {
  ProcDetails oldProcs, newProcs;
  newProcs.Add("dbo.[a|b*c_d<e>]", "");
  const std::string md = DiffMarkdown(DiffCatalogues(oldProcs, newProcs));
  EXPECT_NE(md.find("### dbo.a\\|b\\*c\\_d\\<e\\>"), std::string::npos) << md;
}

// Each message includes the JSON path of the field at fault, down to list indexes such as
// procedures[0].parameters[0].name.
TEST(CatalogueReading, BadDocumentsSayWhatIsWrong) {
  struct Case {
    const char* document;
    const char* message;
  };
  const std::vector<Case> cases = {
      {R"([1, 2])", "has no \"procedures\" list"},
      {R"({"procedures": 5})", "procedures is not a list"},
      {R"({"procedures": [{"name": "a", "parameters": [{"name": 3}]}]})",
       "procedures[0].parameters[0].name is not a text"},
      {R"({"procedures": [{"name": "a", "sourceLine": "x"}]})", "procedures[0].sourceLine is not a whole number"},
      {R"({"procedures": [{"description": "no name"}]})", "procedures[0].name is missing"},
  };
  for (const auto& c : cases) {
    try {
      CatalogueFromJson(json::parse(c.document));
      // Reached only when the document was accepted, which counts as a failure for every case
      // here.
      ADD_FAILURE() << c.document;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.document << ": " << e.what();
    }
  }
}
