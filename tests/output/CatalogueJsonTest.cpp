/*
 * Checks the JSON catalogue in both its forms: the json value from CatalogueToJson, and the stream
 * that WriteCatalogueJson writes one item at a time, alone or on several threads. FillRecord and
 * FillObject set every field a procedure or object writes, and LinkedCatalogue builds procedures
 * and objects that refer to each other before LinkCatalogue fills their links. The field tests
 * check key names, value shapes, procedure order, restored apostrophes and that source is written
 * only on request. The stream tests compare byte for byte with the json value dumped with
 * two-space indent, no ASCII escaping and invalid UTF-8 replaced.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>

#include "model/ProcDetails.h"
#include "output/CatalogueJson.h"
#include "output/ProcedurePages.h"
#include "sqltext/HiddenMarks.h"

using namespace tessary;
using nlohmann::json;

namespace {

// nlohmann::json keeps object keys in a sorted map, so this returns them in alphabetical order,
// which is how expectedKeys is listed.
std::vector<std::string> Keys(const json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// Puts one entry in every list of the record, and writes apostrophes as kHiddenApostrophe so the
// output can be checked for having turned them back into plain apostrophes.
void FillRecord(ProcDetail& p) {
  const std::string apostrophe(1, kHiddenApostrophe);
  p.SetSourceFilename("orders.sql");
  p.SourceLine = 12;
  p.Description = "Gets an order" + apostrophe + "s lines";
  p.Source = "create proc dbo.GetOrder -- it" + apostrophe + "s";
  p.Executes = true;
  p.OutputParameter = true;
  p.IconIndex = 3;
  auto param = p.ParameterDetails->Add("id", "");
  param->Name = "id";
  param->DataType = "int";
  param->Required = true;
  param->Line = 13;
  p.ReturnValues.Edit().Add("0", "ok");
  auto rs = p.ResultSets->Add("1", "");
  rs->Columns->Add("a", "Alpha");
  rs->DataSources->Add("t", "", "");
  auto error = p.RaiseErrors.Edit().Add("Order not found");
  error->Message = "Order not found";
  error->Identifier = "Order not found";
  error->MessageNumber = 50000;
  error->Severity = "16";
  error->State = "1";
  p.Execs.Edit().Add("dbo.Other", "");
  // The index key "2_0" is given here as text and comes back unchanged in calledProcedures.
  p.CalledProcedures.Edit().Add("dbo.Other", "", "2_0");
}

// An object of the kind with every list its kind writes filled, text in every form a string takes.
void FillObject(Catalogue& catalogue, ObjectKind kind, const std::string& name) {
  ObjectDetail& o = *catalogue.Objects.Add(kind, name);
  // A tab, a control byte, valid two- and three-byte UTF-8, and a lone lead byte at the end, so
  // the writer's escaping and its handling of broken bytes are both exercised.
  o.Description = "tab\there, bell \x07, caf\xc3\xa9, \xe2\x82\xac and a lone \xc3";
  o.Example = "exec " + name + " \\\\ \"quoted\"";
  o.SourceFilename = "objects.sql";
  o.SourceLine = 40;
  o.Source = "create " + name;
  o.Subtype = "Scalar";
  o.ReturnType = "int";
  o.Parameters->Add("@p", "")->DataType = "int";
  o.Columns.push_back({"Id", "int", false, true, "", "", "the key", 41});
  o.Columns.push_back({"Total", "", true, false, "(0)", "Id * 2", "", 42});
  o.Keys.push_back({KeyDetail::Type::ForeignKey, "FK_x", {"Id"}, "dbo.Other", {"OtherId"}, "", "ON DELETE CASCADE"});
  o.Keys.push_back({KeyDetail::Type::Check, "", {}, "", {}, "Id > 0", ""});
  o.Indexes.push_back({"IX_total", true, "NONCLUSTERED", {"Total"}, {"Id"}, "WHERE Total > 0"});
  o.TriggerTarget = "dbo.Orders";
  o.Timing = "AFTER";
  o.Events = {"INSERT", "UPDATE"};
  o.Reads = {"dbo.Orders"};
  o.Changes = {"dbo.Lines"};
  o.Calls = {"dbo.GetOrder"};
  // The same entry goes into every link list, so none of them is written empty.
  for (const LinkDetailsPtr& links : {o.ReadLinks, o.ChangeLinks, o.CallLinks, o.ReadByLinks, o.ChangedByLinks,
                                      o.ReferencedBy, o.ReferencesTo, o.TriggerLinks})
    links->Add("dbo.Linked", "linked", "tb_1");
}

}  // namespace

TEST(CatalogueJson, EmptyCatalogue) {
  ProcDetails procs;
  // Whole-document equality also proves that nothing besides an empty procedures list is written.
  EXPECT_EQ(CatalogueToJson(procs, false), json::parse(R"({"procedures": []})"));
}

TEST(CatalogueJson, RecordAsTheContractNamesIt) {
  ProcDetails procs;
  FillRecord(*procs.Add("dbo.GetOrder", ""));
  const json doc = CatalogueToJson(procs, false);
  ASSERT_EQ(doc["procedures"].size(), 1u);
  const json& p = doc["procedures"][0];
  const std::vector<std::string> expectedKeys = {
      "calledProcedures", "callingProcedures", "changesData", "description",
      "errors",           "example",           "execs",       "executes",
      "htmlFileName",     "iconIndex",         "indexKey",    "name",
      "outputParameter",  "override",          "pageHeader",  "parameters",
      "resultSets",       "returnValues",      "seeAlso",     "sourceFilename",
      "sourceLine",       "transactional",     "usesCursors", "usesTempTables"};
  EXPECT_EQ(Keys(p), expectedKeys);
  EXPECT_EQ(p["name"], "dbo.GetOrder");
  // Index keys count up from 1 in the order of Add, and the page name is built from that key.
  EXPECT_EQ(p["indexKey"], 1);
  EXPECT_EQ(p["htmlFileName"], "1_0.html");
  EXPECT_EQ(p["sourceFilename"], "orders.sql");
  EXPECT_EQ(p["sourceLine"], 12);
  // The hidden apostrophe set by FillRecord comes back as a plain one.
  EXPECT_EQ(p["description"], "Gets an order's lines");
  EXPECT_EQ(p["iconIndex"], 3);
  EXPECT_EQ(p["executes"], true);
  EXPECT_EQ(p["override"], false);
  EXPECT_EQ(p["outputParameter"], true);
  EXPECT_EQ(p["parameters"], json::parse(R"([{"name": "id", "dataType": "int", "defaultValue": "",
      "required": true, "output": false, "description": "", "line": 13}])"));
  EXPECT_EQ(p["returnValues"], json::parse(R"([{"value": "0", "description": "ok"}])"));
  EXPECT_EQ(p["resultSets"], json::parse(R"([{"key": "1", "description": "", "insertedTable": "",
      "columns": [{"name": "a", "description": "Alpha"}], "dataSources": [{"name": "t", "description": ""}]}])"));
  EXPECT_EQ(p["errors"], json::parse(R"([{"message": "Order not found", "identifier": "Order not found",
      "messageNumber": 50000, "severity": "16", "state": "1"}])"));
  EXPECT_EQ(p["execs"], json::parse(R"([{"name": "dbo.Other", "description": ""}])"));
  EXPECT_EQ(p["calledProcedures"], json::parse(R"([{"name": "dbo.Other", "description": "", "indexKey": "2_0"}])"));
  // Nothing has linked the catalogue, so the list of callers is present but empty.
  EXPECT_EQ(p["callingProcedures"], json::array());
}

TEST(CatalogueJson, SourceOnlyWhenAskedWithMarksRestored) {
  ProcDetails procs;
  FillRecord(*procs.Add("dbo.GetOrder", ""));
  EXPECT_FALSE(CatalogueToJson(procs, false)["procedures"][0].contains("source"));
  EXPECT_EQ(CatalogueToJson(procs, true)["procedures"][0]["source"], "create proc dbo.GetOrder -- it's");
}

TEST(CatalogueJson, ProceduresInCatalogueOrder) {
  ProcDetails procs;
  procs.Add("b", "");
  procs.Add("a", "");
  // "B" matches "b" regardless of case and replaces it. Keys went b=1, a=2, B=3, so after b is
  // dropped the pages left are 2_0 and 3_0, with B last.
  procs.Add("B", "");  // a later definition moves to the end
  const json doc = CatalogueToJson(procs, false);
  std::vector<std::string> order;
  for (const auto& p : doc["procedures"]) order.push_back(p["htmlFileName"]);
  EXPECT_EQ(order, (std::vector<std::string>{"2_0.html", "3_0.html"}));
}

// The document written an item at a time is, byte for byte, the whole document dumped at once.
TEST(CatalogueJson, WrittenDocumentIsTheDumpedDocument) {
  struct Case {
    const char* what;
    std::function<void(Catalogue&)> fill;
    bool includeSource;
  };
  const std::vector<Case> cases = {
      {"an empty catalogue", [](Catalogue&) {}, false},
      {"one filled procedure, with its source", [](Catalogue& c) { FillRecord(*c.Procs.Add("dbo.GetOrder", "")); },
       true},
      {"procedures and objects of several kinds, text with line breaks and bytes that are not UTF-8",
       [](Catalogue& c) {
         FillRecord(*c.Procs.Add("dbo.GetOrder", ""));
         c.Procs.Add("dbo.Second", "")->Description = "line one\r\nline \"two\"\xff";
         c.Objects.Add(ObjectKind::Table, "dbo.Orders")->Description = "the orders";
         c.Objects.Add(ObjectKind::Function, "dbo.Total");
         c.Objects.Add(ObjectKind::Table, "dbo.Lines");
       },
       false},
      {"every kind of object with all its lists filled, and control, UTF-8 and broken bytes",
       [](Catalogue& c) {
         FillRecord(*c.Procs.Add("dbo.GetOrder", ""));
         // Every object kind except Procedure gets a filled object, named after the kind's enum
         // value so each name is distinct.
         for (ObjectKind kind : kObjectKinds)
           if (kind != ObjectKind::Procedure)
             FillObject(c, kind, "dbo.Object" + std::to_string(static_cast<int>(kind)));
       },
       true},
      {"a source of several times the writer's buffer, ending in a broken character",
       [](Catalogue& c) {
         ProcDetail& p = *c.Procs.Add("dbo.Long", "");
         // 20000 lines of about 28 bytes each, each with two-byte UTF-8, and then the first two
         // bytes of a three-byte character with nothing after them.
         for (int i = 0; i < 20000; ++i) p.Source += "select 'caf\xc3\xa9' -- line\r\n";
         p.Source += "\xe2\x82";
         FillObject(c, ObjectKind::View, "dbo.After");
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Printing the case name as well as tracing it shows which case was running if the process
    // dies.
    std::cout << "case: " << c.what << "\n";
    Catalogue catalogue;
    c.fill(catalogue);
    std::ostringstream written;
    WriteCatalogueJson(written, catalogue, c.includeSource);
    // The reference is the whole document dumped at once: indent 2, non-ASCII left unescaped,
    // invalid UTF-8 replaced rather than thrown on.
    EXPECT_EQ(written.str(),
              CatalogueToJson(catalogue, c.includeSource).dump(2, ' ', false, json::error_handler_t::replace));
  }
}

namespace {

// count procedures, each executing the next and the one before, reading a table and calling a
// function; objects that link to them.
void LinkedCatalogue(Catalogue& c, int count, bool withObjects) {
  // Each procedure executes its neighbours in a ring. With count 1, both (0+1)%1 and (0+0)%1 are
  // 0, so dbo.P0 executes itself twice; with count 0 the loop never runs, so % count is never
  // reached.
  for (int i = 0; i < count; ++i) {
    ProcDetail& p = *c.Procs.Add("dbo.P" + std::to_string(i), "");
    p.Description = "procedure " + std::to_string(i);
    p.Executes = true;
    p.Execs.Edit().Add("dbo.P" + std::to_string((i + 1) % count), "");
    p.Execs.Edit().Add("dbo.P" + std::to_string((i + count - 1) % count), "the one before");
    // An exec whose target is in no catalogue, so linking must cope with names it cannot resolve.
    p.Execs.Edit().Add("dbo.NotCatalogued", "");
    p.Reads = std::vector<std::string>{"dbo.Orders"};
    p.FunctionCalls = std::vector<std::string>{"dbo.Total"};
  }
  if (!withObjects) return;
  c.Objects.Add(ObjectKind::Table, "dbo.Orders");
  c.Objects.Add(ObjectKind::Function, "dbo.Total")->Reads = {"dbo.Orders"};
  c.Objects.Add(ObjectKind::View, "dbo.Recent")->Reads = {"dbo.Orders", "dbo.Total"};
  ObjectDetail& trigger = *c.Objects.Add(ObjectKind::Trigger, "dbo.OnOrders");
  trigger.TriggerTarget = "dbo.Orders";
  // The trigger calls dbo.P0, which exists only when count is at least 1; "objects and no
  // procedures" leaves the call unresolved.
  trigger.Calls = {"dbo.P0"};
  c.Objects.Add(ObjectKind::TableType, "dbo.Lines");
}

}  // namespace

// Made on several threads, in parts written in order, the document is the one made on one: the
// procedures' list cut into runs (none, one, one full run, a run and one more, many runs).
TEST(CatalogueJson, MadeOnSeveralThreadsTheDocumentIsTheOneMadeOnOne) {
  struct Case {
    const char* what;
    int procedures;
    bool withObjects, includeSource;
  };
  // The sizes 63, 64 and 65 sit around the run of 64 named by the cases, covering one short of a
  // run, exactly one run and one past it.
  const std::vector<Case> cases = {
      {"an empty catalogue", 0, false, false},
      {"one procedure, no objects", 1, false, false},
      {"objects and no procedures", 0, true, false},
      {"one procedure and objects", 1, true, false},
      {"a run of procedures less one", 63, true, true},
      {"a run of procedures", 64, true, false},
      {"a run of procedures and one more", 65, false, false},
      {"many runs of procedures", 1000, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::cout << "case: " << c.what << "\n";
    Catalogue catalogue;
    LinkedCatalogue(catalogue, c.procedures, c.withObjects);
    // Links are filled before anything is written, and the single-threaded document written next
    // is the reference for every jobs count.
    LinkCatalogue(catalogue, 1);
    std::ostringstream expected;
    WriteCatalogueJson(expected, catalogue, c.includeSource);
    for (const int jobs : {2, 3}) {
      SCOPED_TRACE(std::to_string(jobs) + " jobs");
      std::ostringstream written;
      WriteCatalogueJson(written, catalogue, c.includeSource, jobs);
      EXPECT_EQ(written.str(), expected.str());
      // Equal strings could both be wrong the same way, so the threaded output is also checked for
      // being valid JSON.
      EXPECT_TRUE(json::accept(written.str())) << written.str();
    }
  }
}
