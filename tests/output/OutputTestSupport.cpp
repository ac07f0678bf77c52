#include "output/OutputTestSupport.h"

#include <gtest/gtest.h>

#include "foundation/VbText.h"
#include "model/ProcDetails.h"
#include "output/PageParts.h"

namespace tessary::test {

OutputRun::OutputRun(bool classic, GeneratorEvents* events) : Gen(std::make_unique<HTMLGenerator>(&Host, events)) {
  Gen->OutputDirectory = Dir.Path().string();
  Gen->OutputFileName("Sales.chm");
  Gen->ClassicOutput = classic;
}

void ConfigureSample(HTMLGenerator& gen) {
  gen.Overview = " Order processing procedures of the Sales database. Built from tests/fixtures/output.";
  gen.NoticeText = " Copyright (c) Sales team & friends.\r";
  gen.AppliesToDescriptions.SetTrimString(false);
  gen.AppliesToDescriptions.Add("Reports__Monthly", "Procedures that feed the <b>monthly</b> reports.");
  gen.AppliesToDescriptions.Add("Maintenance", "Housekeeping procedures.");
}

void JoinGroup(HTMLGenerator& gen, const std::string& group, const std::string& name) {
  JoinMembers(gen.AppliesToMembers, group, name, "");
}

namespace {

void AddParameter(ProcDetail& proc, const std::string& name, const std::string& type, const std::string& def,
                  bool output, const std::string& description) {
  auto p = proc.ParameterDetails->Add(name, description);
  p->Name = name;
  p->DataType = type;
  p->DefaultValue = def;
  p->Required = def.empty();
  p->Output = output;
}

ProcDetailPtr AddProc(HTMLGenerator& gen, const std::string& name, const std::string& description,
                      const std::string& file) {
  auto proc = gen.Procs->Add(name, "");
  proc->Description = description;
  proc->SourceFilename = file;
  proc->Source = "CREATE PROCEDURE " + name + "\r\nAS\r\n    SELECT 1 WHERE 2 < 3\r\n";
  return proc;
}

}  // namespace

void FillSampleCatalogue(HTMLGenerator& gen) {
  auto orders =
      AddProc(gen, "dbo.GetOrders", "Returns the orders of one customer, with their <b>totals</b>.", "orders.sql");
  AddParameter(*orders, "CustomerId", "int", "", false, "The customer whose orders are listed.");
  AddParameter(*orders, "Since", "datetime", "NULL", false, "Only orders placed on or after this day.");
  AddParameter(*orders, "Count", "int", "", true, "");
  orders->ReturnValues->Add("0", "The orders were listed.");
  orders->ReturnValues->Add("-1", "The customer does not exist.");
  auto set = orders->ResultSets->Add("1", "");
  set->Columns->Add("OrderId", "Number of the order.");
  set->Columns->Add("Total", "Sum of the order lines.");
  set->DataSources->Add("dbo.Orders", "", "");
  orders->Executes = true;
  orders->Execs->Add("dbo.LogAccess", "Records who asked.");
  orders->Execs->Add("[dbo].[ArchiveOutside]", "");
  orders->Example = "EXEC dbo.GetOrders @CustomerId = 42, @Since = '20240101'";
  orders->SeeAlso = ";dbo.SaveOrder;dbo.NotInCatalogue";

  auto save = AddProc(gen, "dbo.SaveOrder", "Saves an order and its lines in one transaction.", "orders.sql");
  AddParameter(*save, "OrderId", "int", "", false, "");
  AddParameter(*save, "Total", "money", "", false, "");
  save->ChangesData = true;
  save->Transactional = true;
  save->ReturnValues->Add("1", "");
  auto error = save->RaiseErrors->Add("Order total must be < 1000 & positive");
  error->Message = "Order total must be < 1000 & positive";
  error->Identifier = "50000";
  error->MessageNumber = 50000;
  error->Severity = "16";
  error->State = "1";
  save->SeeAlso = ";dbo.GetOrders";

  auto log = AddProc(gen, "dbo.LogAccess", "Writes one line to the access log.", "housekeeping.sql");
  AddParameter(*log, "CustomerId", "int", "", false, "");
  log->ChangesData = true;

  auto walk = AddProc(gen, "dbo.WalkCustomers", "Walks the customers one by one.", "housekeeping.sql");
  walk->UsesCursors = true;
  AddProc(gen, "dbo.Ping", "Does nothing worth a category.", "housekeeping.sql");

  JoinGroup(gen, "Reports__Monthly", "dbo.GetOrders");
  JoinGroup(gen, "Maintenance", "dbo.SaveOrder");
}

void ExpectNoPlaceholders(const std::filesystem::path& folder) {
  // Every placeholder of the templates and menus starts with one of these; a source page may well
  // show "##" documentation tags of the SQL comments.
  static const char* const kPrefixes[] = {"##template",   "##sptemplate",    "##topmenu",
                                          "##bottommenu", "##divoutputtype", "##stylesheet",
                                          "##sacolor",    "##excolor",       "##atcolor"};
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".chm") continue;
    const std::string text = vb::LCase(ReadFile(entry.path()));
    for (const char* prefix : kPrefixes) {
      const auto at = text.find(prefix);
      EXPECT_EQ(at, std::string::npos) << entry.path().filename() << ": "
                                       << text.substr(at == std::string::npos ? 0 : at, 40);
    }
  }
}

}  // namespace tessary::test
