/*
 * Shared fixtures for the output tests. OutputRun holds the options, catalogue, lists and a
 * temporary folder, and forwards each output step to the tessary function of the same name with
 * its own members, so a test calls the steps in the order it needs. ConfigureSample and
 * FillSampleCatalogue fill a project with a few procedures covering many page features: parameters
 * with and without defaults, return values, a result set, called procedures in and outside the
 * catalogue, a raised error, See also names and two groups. ExpectNoPlaceholders checks that no
 * template placeholder is left in the written files.
 */
#include "output/OutputTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/ProcessRunner.h"
#include "foundation/VbText.h"
#include "output/Compilation.h"
#include "output/ContentsAndIndex.h"
#include "output/HelpProject.h"
#include "output/SummaryPages.h"

namespace tessary::test {

// Output goes into the run's own temporary folder under the name Sales.chm. classic selects
// ClassicOutput.
OutputRun::OutputRun(bool classic) {
  Options.OutputDirectory = Dir.Path().string();
  Options.SetOutputFileName("Sales.chm");
  Options.ClassicOutput = classic;
}

void OutputRun::WriteOutput() { tessary::WriteOutput(Pages(), Catalogue, Lists, Progress, Host); }
void OutputRun::WriteHHC() { tessary::WriteHHC(Pages(), Catalogue.AppliesToMembers, Lists); }
void OutputRun::WriteHHK() { tessary::WriteHHK(Pages(), Catalogue.Procs, Lists); }
void OutputRun::WriteHHP() { tessary::WriteHHP(Pages(), Lists); }
void OutputRun::WriteDefault() { tessary::WriteDefault(Pages(), SupportFolder, Host, Lists); }
void OutputRun::WriteAppliesTo() { tessary::WriteAppliesTo(Pages(), Catalogue.AppliesToMembers, Lists); }
void OutputRun::CompileOutput(const ProcessWatch& watch) {
  // The help project as WriteHHP leaves it, when the test has not written one.
  if (!std::filesystem::exists(Dir / "Sales.hhp")) WriteFile(Dir / "Sales.hhp", "[OPTIONS]\r\nCompiled file=Sales.chm\r\n");
  // Runs with the current process runner and the watch the test passes in.
  tessary::CompileOutput(Options, Lists, Host, CurrentProcessRunner(), watch);
}
void OutputRun::RemoveTemporaryFiles() { tessary::RemoveTemporaryFiles(Lists, Host); }
void OutputRun::DisplayOutput() { tessary::DisplayOutput(Options, Lists, CurrentProcessRunner()); }

void ConfigureSample(ProjectConfiguration& configuration) {
  // The texts carry leading blanks, a carriage return, an ampersand and HTML, so the expected
  // pages cover trimming and escaping.
  configuration.Overview = " Order processing procedures of the Sales database. Built from tests/fixtures/output.";
  configuration.NoticeText = " Copyright (c) Sales team & friends.\r";
  configuration.AppliesToDescriptions.Add("Reports__Monthly", "Procedures that feed the <b>monthly</b> reports.");
  configuration.AppliesToDescriptions.Add("Maintenance", "Housekeeping procedures.");
}

void JoinGroup(Catalogue& catalogue, const std::string& group, const std::string& name) {
  // Joins with an empty page file name.
  JoinMembers(catalogue.AppliesToMembers, group, name, "");
}

namespace {

void AddParameter(ProcDetail& proc, const std::string& name, const std::string& type, const std::string& def,
                  bool output, const std::string& description) {
  auto p = proc.ParameterDetails->Add(name, description);
  p->Name = name;
  p->DataType = type;
  p->SetDefaultValue(def);
  // A parameter without a default is required. A "NULL" default still counts as one, so Since is
  // optional.
  p->Required = def.empty();
  p->Output = output;
}

ProcDetailPtr AddProc(Catalogue& catalogue, const std::string& name, const std::string& description,
                      const std::string& file) {
  auto proc = catalogue.Procs.Add(name, "");
  proc->Description = description;
  proc->SetSourceFilename(file);
  // Each source holds a "<", so a source page shows whether it escapes it.
  proc->Source = "CREATE PROCEDURE " + name + "\r\nAS\r\n    SELECT 1 WHERE 2 < 3\r\n";
  return proc;
}

}  // namespace

void FillSampleCatalogue(Catalogue& catalogue) {
  auto orders = AddProc(catalogue, "dbo.GetOrders", "Returns the orders of one customer, with their <b>totals</b>.",
                        "orders.sql");
  AddParameter(*orders, "CustomerId", "int", "", false, "The customer whose orders are listed.");
  AddParameter(*orders, "Since", "datetime", "NULL", false, "Only orders placed on or after this day.");
  // An output parameter with no default and no description, so it is required and its description
  // cell is empty.
  AddParameter(*orders, "Count", "int", "", true, "");
  orders->ReturnValues.Edit().Add("0", "The orders were listed.");
  orders->ReturnValues.Edit().Add("-1", "The customer does not exist.");
  auto set = orders->ResultSets->Add("1", "");
  set->Columns->Add("OrderId", "Number of the order.");
  set->Columns->Add("Total", "Sum of the order lines.");
  set->DataSources->Add("dbo.Orders", "", "");
  orders->Executes = true;
  orders->Execs.Edit().Add("dbo.LogAccess", "Records who asked.");
  // A bracketed name that is not in the catalogue.
  orders->Execs.Edit().Add("[dbo].[ArchiveOutside]", "");
  orders->EditExtras().Example = "EXEC dbo.GetOrders @CustomerId = 42, @Since = '20240101'";
  // One name that is in the catalogue and one that is not.
  orders->EditExtras().SeeAlso = ";dbo.SaveOrder;dbo.NotInCatalogue";

  auto save = AddProc(catalogue, "dbo.SaveOrder", "Saves an order and its lines in one transaction.", "orders.sql");
  AddParameter(*save, "OrderId", "int", "", false, "");
  AddParameter(*save, "Total", "money", "", false, "");
  save->ChangesData = true;
  save->Transactional = true;
  save->ReturnValues.Edit().Add("1", "");
  // The message holds "<" and "&", which the error table must escape.
  auto error = save->RaiseErrors.Edit().Add("Order total must be < 1000 & positive");
  error->Message = "Order total must be < 1000 & positive";
  error->Identifier = "50000";
  error->MessageNumber = 50000;
  error->Severity = "16";
  error->State = "1";
  save->EditExtras().SeeAlso = ";dbo.GetOrders";

  auto log = AddProc(catalogue, "dbo.LogAccess", "Writes one line to the access log.", "housekeeping.sql");
  AddParameter(*log, "CustomerId", "int", "", false, "");
  log->ChangesData = true;

  auto walk = AddProc(catalogue, "dbo.WalkCustomers", "Walks the customers one by one.", "housekeeping.sql");
  walk->UsesCursors = true;
  // No flag is set on dbo.Ping and it joins no group.
  AddProc(catalogue, "dbo.Ping", "Does nothing worth a category.", "housekeeping.sql");

  JoinGroup(catalogue, "Reports__Monthly", "dbo.GetOrders");
  JoinGroup(catalogue, "Maintenance", "dbo.SaveOrder");
}

void ExpectNoPlaceholders(const std::filesystem::path& folder) {
  // Every placeholder of the templates and menus starts with one of these; a source page may well
  // show "##" documentation tags of the SQL comments.
  static const char* const kPrefixes[] = {"##template",   "##sptemplate",    "##topmenu",
                                          "##bottommenu", "##divoutputtype", "##stylesheet",
                                          "##sacolor",    "##excolor",       "##atcolor"};
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // The .chm file is skipped. Text is lowercased, so a placeholder in any case is found.
    if (!entry.is_regular_file() || entry.path().extension() == ".chm") continue;
    const std::string text = vb::LCase(ReadFile(entry.path()));
    for (const char* prefix : kPrefixes) {
      const auto at = text.find(prefix);
      // On failure, prints the 40 characters starting at the placeholder found.
      EXPECT_EQ(at, std::string::npos) << entry.path().filename() << ": "
                                       << text.substr(at == std::string::npos ? 0 : at, 40);
    }
  }
}

}  // namespace tessary::test
