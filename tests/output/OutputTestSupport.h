#pragma once
// What the output stages work with, writing into a fresh folder, and the sample catalogue of
// tests/fixtures/output filled in by hand, so that the page writers can be tested without the
// analysis.
#include <filesystem>
#include <string>

#include "foundation/ProcessRunner.h"
#include "model/ProcDetails.h"
#include "model/ProjectConfiguration.h"
#include "model/RunOptions.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"
#include "output/ProcedurePages.h"
#include "support/TestSupport.h"

namespace tessary::test {

// The options of a run writing Sales.chm into a fresh folder, the support files from the data
// folder, the built-in configuration, an empty catalogue and a scripted host; the stages are
// called as the run driver calls them.
struct OutputRun {
  explicit OutputRun(bool classic = false);
  OutputRun(const OutputRun&) = delete;
  OutputRun& operator=(const OutputRun&) = delete;

  PageSetup Pages() const { return {Options, Templates, Colours, Configuration}; }
  void WriteOutput();
  void WriteHHC();
  void WriteHHK();
  void WriteHHP();
  void WriteDefault();
  void WriteAppliesTo();
  void CompileOutput(const ProcessWatch& watch = {});
  void RemoveTemporaryFiles();
  void DisplayOutput();

  std::string Read(const std::string& fileName) const { return ReadFile(Dir / fileName); }
  bool Has(const std::string& fileName) const { return std::filesystem::exists(Dir / fileName); }

  TempDir Dir;
  ScriptedHost Host;
  OutputProgress Progress;
  RunOptions Options;
  PageTemplates Templates = DataTemplates();
  ColourTables Colours = DataColourTables();
  std::filesystem::path SupportFolder = std::string(TESSARY_SOURCE_DIR) + "/data";  // stylesheet and script
  ProjectConfiguration Configuration;
  tessary::Catalogue Catalogue;
  OutputLists Lists;
};

// The configuration of tests/fixtures/output/Tessary.ini: overview, notice and two groups.
void ConfigureSample(ProjectConfiguration& configuration);
// The five procedures of tests/fixtures/output as the analysis documents them:
// 1 dbo.GetOrders (returns data, executes dbo.LogAccess twice and dbo.ArchiveOutside, example,
//   see-also, group Reports__Monthly), 2 dbo.SaveOrder (modifies data, transactional, raises an
//   error, group Maintenance), 3 dbo.LogAccess (modifies data), 4 dbo.WalkCustomers (cursors),
//   5 dbo.Ping (uncategorized).
void FillSampleCatalogue(Catalogue& catalogue);
// Joins a procedure to an applies-to group, as its "##AT" tag does.
void JoinGroup(Catalogue& catalogue, const std::string& group, const std::string& name);

// Fails the test when a written file still holds a template placeholder.
void ExpectNoPlaceholders(const std::filesystem::path& folder);

}  // namespace tessary::test
