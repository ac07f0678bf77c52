// The whole output phase on the sample project: pages, contents, index, project, default and
// summary pages, compiled with the real chmcmd and read back with chmls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "foundation/VbText.h"
#include "output/Compilation.h"
#include "output/OutputTestSupport.h"
#include "output/ProcessRunner.h"

namespace tessary::test {
namespace {

namespace fs = std::filesystem;

// The names chmls lists (one per line, "/name").
std::set<std::string> ChmContents(const std::string& chm) {
  const ProcessResult run = CurrentProcessRunner().RunAndWait({"chmls", "-n", "list", chm}, "");
  EXPECT_TRUE(run.Started) << run.ErrorText;
  std::set<std::string> names;
  for (const auto& line : vb::Split(run.Output, "\n")) {
    if (!line.empty() && line[0] == '/') names.insert(line.substr(1));
  }
  return names;
}

void BuildAll(HTMLGenerator& gen) {
  gen.WriteOutput();
  gen.WriteHHC();
  gen.WriteHHK();
  gen.WriteHHP();
  gen.WriteDefault();
  gen.WriteAppliesTo();
  FindHelpCompiler();  // other tests may have fixed another folder
  gen.CompileOutput();
}

// Where to leave the output for a look in a browser (TESSARY_KEEP_OUTPUT), else the temp folder.
fs::path OutputFolder(const OutputRun& run, const std::string& layout) {
  const char* keep = std::getenv("TESSARY_KEEP_OUTPUT");
  if (!keep || !*keep) return run.Dir.Path();
  const fs::path folder = fs::path(keep) / layout;
  fs::create_directories(folder);
  return folder;
}

class BuildHelp : public ::testing::TestWithParam<bool> {};

TEST_P(BuildHelp, EveryPageContentsAndIndexAreCompiledIntoTheHelpFile) {
  OutputRun run(GetParam());
  HTMLGenerator& gen = *run.Gen;
  const fs::path out = OutputFolder(run, GetParam() ? "classic" : "modern");
  gen.OutputDirectory = out.string();
  gen.SourceDirectory = TESSARY_FIXTURES_DIR "/output";
  gen.IncludeSource = true;
  gen.ShowSourceFileName = true;
  ConfigureSample(gen);
  FillSampleCatalogue(gen);
  BuildAll(gen);

  EXPECT_TRUE(gen.Compiled);
  EXPECT_EQ(gen.FailedObjects.Count(), 0);
  const auto inside = ChmContents((out / "Sales.chm").string());
  const std::vector<std::string> expected = {
      "1_0.html",          "2_0.html",          "3_0.html",          "4_0.html",
      "5_0.html",          "1_0.html_EX.html",  "1_0.html_src.html", "5_0.html_src.html",
      "default.html",      "stylesheet.css",    "doc.js",            "Returns data_at.html",
      "Modifies data_at.html", "Transactional_at.html", "Cursors_at.html", "Executes procedures_at.html",
      "Uncategorized_at.html", "Examples_at.html", "Reports__Monthly_at.html", "Maintenance_at.html"};
  for (const auto& name : expected) EXPECT_TRUE(inside.count(name)) << name << " is not in the help file";
  EXPECT_FALSE(inside.count("#TOCIDX") == 0 && inside.count("Sales.chm.hhc") == 0) << "no contents";
  EXPECT_TRUE(inside.count("#SYSTEM"));
  for (const auto& item : gen.OutputFiles) {
    const std::string file = fs::path(item->Value).filename().string();
    if (fs::path(file).extension() == ".html") {
      EXPECT_TRUE(inside.count(file)) << file;
    }
  }
  ExpectNoPlaceholders(out);
  EXPECT_TRUE(run.Host.Asked.empty()) << run.Host.Asked.front().Text;
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, BuildHelp, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Classic" : "Modern"; });

}  // namespace
}  // namespace tessary::test
