#pragma once
// A generator writing into a fresh folder, and the sample catalogue of tests/fixtures/output
// filled in by hand, so that the page writers can be tested without the analysis.
#include <filesystem>
#include <memory>
#include <string>

#include "run/HTMLGenerator.h"
#include "support/TestSupport.h"

namespace tessary::test {

struct OutputRun {
  explicit OutputRun(bool classic = false, GeneratorEvents* events = nullptr);
  TempDir Dir;
  ScriptedHost Host;
  std::unique_ptr<HTMLGenerator> Gen;
  std::string Read(const std::string& fileName) const { return ReadFile(Dir / fileName); }
  bool Has(const std::string& fileName) const { return std::filesystem::exists(Dir / fileName); }
};

// The configuration of tests/fixtures/output/Tessary.ini: overview, notice and two groups.
void ConfigureSample(HTMLGenerator& gen);
// The five procedures of tests/fixtures/output as the analysis documents them:
// 1 dbo.GetOrders (returns data, executes dbo.LogAccess twice and dbo.ArchiveOutside, example,
//   see-also, group Reports__Monthly), 2 dbo.SaveOrder (modifies data, transactional, raises an
//   error, group Maintenance), 3 dbo.LogAccess (modifies data), 4 dbo.WalkCustomers (cursors),
//   5 dbo.Ping (uncategorized).
void FillSampleCatalogue(HTMLGenerator& gen);
// Joins a procedure to an applies-to group, as its "##AT" tag does.
void JoinGroup(HTMLGenerator& gen, const std::string& group, const std::string& name);

// Fails the test when a written file still holds a template placeholder.
void ExpectNoPlaceholders(const std::filesystem::path& folder);

}  // namespace tessary::test
