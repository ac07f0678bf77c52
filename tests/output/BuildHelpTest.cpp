// The whole output phase on the sample project: pages, contents, index, project, default and
// summary pages, compiled with the real chmcmd and read back with chmls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "foundation/ErrorHandler.h"
#include "foundation/ProcessRunner.h"
#include "foundation/VbText.h"
#include "output/Compilation.h"
#include "output/OutputTestSupport.h"
#include "output/ScriptPages.h"
#include "output/SiteData.h"
#include "run/RunDriver.h"
#include "support/Corpus.h"

namespace tessary::test {
namespace {

namespace fs = std::filesystem;

// The names chmls lists (one per line, "/name").
std::set<std::string> ChmContents(const std::string& chm) {
  // Runs chmls synchronously with no input. Started is false only when the tool could not be
  // launched; the test then goes on with an empty set, so every later membership check fails as
  // well.
  const ProcessResult run = CurrentProcessRunner().RunAndWait({"chmls", "-n", "list", chm}, "", {});
  EXPECT_TRUE(run.Started) << run.ErrorText;
  std::set<std::string> names;
  for (const auto& line : vb::Split(run.Output, "\n")) {
    // Only lines that start with '/' are taken as names. The slash is stripped, so the set holds
    // "1_0.html" rather than "/1_0.html".
    if (!line.empty() && line[0] == '/') names.insert(line.substr(1));
  }
  return names;
}

// Writes the pages, the contents (HHC), the index (HHK), the project file (HHP), the default page
// and the applies-to pages. Compiling comes last, after every file the help file is expected to
// contain has been written.
void BuildAll(OutputRun& run) {
  run.WriteOutput();
  run.WriteHHC();
  run.WriteHHK();
  run.WriteHHP();
  run.WriteDefault();
  run.WriteAppliesTo();
  FindHelpCompiler();  // other tests may have fixed another folder
  run.CompileOutput();
}

// Where to leave the output for a look in a browser (TESSARY_KEEP_OUTPUT), else the temp folder.
fs::path OutputFolder(const TempDir& dir, const std::string& layout) {
  // When the variable is unset or empty, the output goes to the TempDir. Otherwise, for example
  // with TESSARY_KEEP_OUTPUT=/tmp/out and layout "classic", it goes to /tmp/out/classic, which is
  // created if missing.
  const char* keep = std::getenv("TESSARY_KEEP_OUTPUT");
  if (!keep || !*keep) return dir.Path();
  const fs::path folder = fs::path(keep) / layout;
  fs::create_directories(folder);
  return folder;
}

// What the analysis of the fixture's scripts must come to in the written files.
void ExpectFragments(const fs::path& out, bool classic) {
  struct Fragment {
    std::string file, text;
  };
  // Each fragment must appear verbatim in the named file. The contents and index fragments include
  // their "\r\n" line ends and spacing exactly as written.
  std::vector<Fragment> fragments = {
      {"Sales.chm.hhc",
       "<LI> <OBJECT type=\"text/sitemap\"> \r\n<param name=\"Name\" value=\"Uncategorized\" > \r\n"
       "<param name=\"Local\" value=\"Uncategorized_at.html\"> \r\n</OBJECT> \r\n<ul>\r\n<LI> <OBJECT "
       "type=\"text/sitemap\"> \r\n<param name=\"Name\" value=\"dbo.Ping\"> \r\n<param "
       "name=\"Local\" value=\"5_0.html\"> \r\n</OBJECT></UL>"},
      {"Sales.chm.hhc", "<param name=\"Name\" value=\"Reports__Monthly\" > "},
      {"Sales.chm.hhk",
       "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"dbo.GetOrders - Example\"><param "
       "name=\"Local\" value=\"1_0.html_EX.html\"></OBJECT>\r\n"},
      {"Sales.hhp", "Compiled file=Sales.chm\r\n"},
      {"1_0.html",
       "<a class='clsLink' href=\"3_0.html\">dbo.LogAccess</a></TD> <TD width=\"68%\" "
       "class='clsTableBorder'>Records who asked."},
      {"1_0.html",
       "<TR VALIGN=\"top\" id=\"called-procedures-dbo.archiveoutside\"> <TD width=\"22%\" "
       "class='clsTableBorderKey'>dbo.ArchiveOutside</TD>"},
      {"2_0.html", "Order total must be &lt; 1000 &amp; positive"},
      {"2_0.html", "in one transaction (it's all or nothing)."},
      {"3_0.html", "<a class='clsLink' href=\"1_0.html\">dbo.GetOrders</a>"},
      {"Reports__Monthly_at.html",
       "<li><a  class='clsSectionLink' href=\"1_0.html\">dbo.GetOrders</a> <span class=\"tsEntryText\">Returns the "
       "orders of one customer, with their totals.</span></li>"},
      {"Examples_at.html", "<li><a href=\"1_0.html_EX.html\">dbo.GetOrders</a> <span class=\"tsEntryText\">"},
  };
  // The classic layout is expected to list related pages as PARAM items in 1_0.html. The modern
  // layout uses section links and a "See also" heading instead.
  if (classic) {
    fragments.push_back({"1_0.html", "<PARAM NAME=\"Item1\" VALUE=\"dbo.SaveOrder;2_0.html\">"});
    fragments.push_back({"1_0.html", "<PARAM NAME=\"Item3\" VALUE=\"Monthly;Reports__Monthly_at.html\">"});
  } else {
    fragments.push_back({"1_0.html",
                         "<a class=\"clsSectionLink\" href=\"1_0.html_EX.html\">Example</a>&nbsp; &nbsp; "
                         "&nbsp; &nbsp; &nbsp; <a class=\"clsSectionLink\" href=\"src-orders.sql.html#L"});
    fragments.push_back({"1_0.html",
                         "<h2 class='clsSectionHeader' id=\"see-also\">See also </h2><p><blockquote "
                         "class='clsObjectDescription'><a class=\"clsSectionLink\"  "
                         "href=\"2_0.html\">dbo.SaveOrder</a></blockquote></p>"});
  }
  for (const auto& fragment : fragments) {
    // The failure message names both the file and the missing text, so a changed fragment is easy
    // to find.
    EXPECT_NE(ReadFile(out / fragment.file).find(fragment.text), std::string::npos)
        << fragment.file << " lacks " << fragment.text;
  }
}

// The cases of a test run once per page layout (the parameter is true for the classic one).
std::string LayoutName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Classic" : "Modern"; }

// The parameter is true for the classic layout and false for the modern one.
class BuildHelp : public ::testing::TestWithParam<bool> {};

TEST_P(BuildHelp, EveryPageContentsAndIndexAreCompiledIntoTheHelpFile) {
  // Unlike BuildProject, the catalogue here is filled directly by FillSampleCatalogue rather than
  // by analysing the SQL scripts.
  OutputRun run(GetParam());
  const fs::path out = OutputFolder(run.Dir, GetParam() ? "classic" : "modern");
  run.Options.OutputDirectory = out.string();
  // TESSARY_FIXTURES_DIR is a string literal, so it joins "/output" at compile time.
  run.Options.SourceDirectory = TESSARY_FIXTURES_DIR "/output";
  run.Options.IncludeSource = true;
  run.Options.ShowSourceFileName = true;
  ConfigureSample(run.Configuration);
  FillSampleCatalogue(run.Catalogue);
  BuildAll(run);

  // The run must report a compiled help file with no object whose page failed.
  EXPECT_TRUE(run.Lists.Compiled);
  EXPECT_EQ(run.Lists.FailedObjects.Count(), 0);
  const auto inside = ChmContents((out / "Sales.chm").string());
  // Lists the procedure pages, the example page, the two source pages, the default page, the
  // stylesheet, the script, and the category pages ending in "_at.html".
  const std::vector<std::string> expected = {"1_0.html",
                                             "2_0.html",
                                             "3_0.html",
                                             "4_0.html",
                                             "5_0.html",
                                             "1_0.html_EX.html",
                                             "src-orders.sql.html",
                                             "src-housekeeping.sql.html",
                                             "default.html",
                                             "stylesheet.css",
                                             "doc.js",
                                             "Returns data_at.html",
                                             "Modifies data_at.html",
                                             "Transactional_at.html",
                                             "Cursors_at.html",
                                             "Executes procedures_at.html",
                                             "Uncategorized_at.html",
                                             "Examples_at.html",
                                             "Reports__Monthly_at.html",
                                             "Maintenance_at.html"};
  for (const auto& name : expected) EXPECT_TRUE(inside.count(name)) << name << " is not in the help file";
  EXPECT_TRUE(inside.count("Sales.chm.hhc")) << "no contents";
  EXPECT_TRUE(inside.count("Sales.chm.hhk")) << "no index";
  // #SYSTEM is one of the internal files of the CHM format, so its presence shows that chmls read
  // a compiled help file.
  EXPECT_TRUE(inside.count("#SYSTEM"));
  // Every .html file the run recorded as output must be inside the help file. Files with other
  // extensions are not checked here.
  for (const auto& item : run.Lists.OutputFiles) {
    const std::string file = fs::path(item->Value.str()).filename().string();
    if (fs::path(file).extension() == ".html") {
      EXPECT_TRUE(inside.count(file)) << file;
    }
  }
  ExpectNoPlaceholders(out);
  EXPECT_TRUE(run.Host.Asked.empty()) << run.Host.Asked.front().Text;
}

// Every test of the suite runs twice, and LayoutName gives the instances the suffixes Modern and
// Classic.
INSTANTIATE_TEST_SUITE_P(BothLayouts, BuildHelp, ::testing::Values(false, true), LayoutName);

// The run driver from the fixture's SQL files to the compiled help, as `tessary build` runs it.
class BuildProject : public ::testing::TestWithParam<bool> {
 protected:
  // Builds the same request for both layouts; only ClassicOutput differs. The two fixture scripts
  // are orders.sql and housekeeping.sql.
  RunRequest Request(const fs::path& out) const {
    RunRequest request;
    request.SourceDirectory = TESSARY_FIXTURES_DIR "/output";
    request.OutputDirectory = out.string();
    request.OutputFileName = "Sales.chm";
    request.Files = {"orders.sql", "housekeeping.sql"};
    request.Options.IncludeSource = true;
    request.Options.ColorizeSource = true;
    request.Options.ShowSourceFileName = true;
    request.Options.IncludeRaiseErrors = true;
    request.Options.ClassicOutput = GetParam();
    return request;
  }
  // Every test in the suite builds its own RunDriver around these members. The host records every
  // question asked in Asked, which the tests then inspect.
  ScriptedHost host_;
  RunObserver observer_;
};

TEST_P(BuildProject, FromScriptsToHelpFile) {
  TempDir dir;
  const fs::path out = OutputFolder(dir, GetParam() ? "project-classic" : "project-modern");
  FindHelpCompiler();
  RunDriver driver(host_, observer_);
  const RunResult result = driver.Run(Request(out));
  // ASSERT stops the test here, because the checks below read LastRun and the help file, which
  // need a completed run.
  ASSERT_EQ(result.Status, RunStatus::Completed) << result.Message;
  const RunState& run = *driver.LastRun();
  // The two fixture scripts are expected to yield five procedures.
  ASSERT_EQ(run.Catalogue.Procs.Count(), 5);
  EXPECT_TRUE(run.Output.Compiled);
  const auto inside = ChmContents((out / "Sales.chm").string());
  // Every page goes into the help file but the site's own pages: the help viewer has its own index,
  // search and start page.
  const std::set<std::string> siteOnly = {kKeywordPageName, kSearchPageName, "index.html"};
  for (const auto& item : run.Output.OutputFiles) {
    const std::string file = fs::path(item->Value.str()).filename().string();
    if (fs::path(file).extension() == ".html") {
      // The count of each page in the help file must differ from its count in siteOnly. Site-only
      // pages (count 1) must therefore be absent, and every other page (count 0) must be present.
      EXPECT_NE(inside.count(file), siteOnly.count(file)) << file;
    }
  }
  for (const char* file : {"1_0.html_EX.html", "src-orders.sql.html", "Reports__Monthly_at.html", "Maintenance_at.html",
                           "Examples_at.html", "Uncategorized_at.html", "Sales.chm.hhc", "Sales.chm.hhk"}) {
    EXPECT_TRUE(inside.count(file)) << file;
  }
  ExpectFragments(out, GetParam());
  ExpectNoPlaceholders(out);
  EXPECT_TRUE(host_.Asked.empty()) << host_.Asked.front().Text;
}

TEST_P(BuildProject, CleanUpLeavesTheHelpFileAlone) {
  TempDir out;
  FindHelpCompiler();
  RunRequest request = Request(out.Path());
  // With Cleanup set, the folder is expected to hold only the output record, the folder lock and
  // Sales.chm.
  request.Cleanup = true;
  RunDriver driver(host_, observer_);
  ASSERT_EQ(driver.Run(request).Status, RunStatus::Completed);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(out.Path())) left.push_back(entry.path().filename().string());
  // Sorted because directory_iterator gives no fixed order.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{kOutputRecordName, kFolderLockName, "Sales.chm"}))
      << "the record keeps the help file's name";
}

TEST_P(BuildProject, WithoutACompilerTheRunEndsWithThePagesAndNoHelpFile) {
  TempDir out;
  // An empty folder leaves no help compiler to find. An earlier Sales.chm is placed in the folder,
  // yet none may exist after the run.
  SetHelpCompilerFolder("");
  WriteEarlierOutput(out.Path(), "Sales.chm", "an earlier build");
  RunRequest request = Request(out.Path());
  request.Cleanup = true;  // nothing was compiled: the pages are kept all the same
  RunDriver driver(host_, observer_);
  const RunResult result = driver.Run(request);
  EXPECT_EQ(result.Status, RunStatus::Completed);
  EXPECT_FALSE(result.HelpFileBuilt);
  // Exactly one question is asked, with the missing-compiler title. All the same, the run
  // completes and the pages and project files are left in place.
  ASSERT_EQ(host_.Asked.size(), 1u);
  EXPECT_EQ(host_.Asked[0].Title, "Compilation Error - Missing Help Compiler");
  for (const char* file : {"1_0.html", "5_0.html", "default.html", "Sales.hhp", "Sales.chm.hhc", "Sales.chm.hhk"}) {
    EXPECT_TRUE(fs::exists(out / file)) << file;
  }
  EXPECT_FALSE(fs::exists(out / "Sales.chm"));
}

TEST_P(BuildProject, FailingPageIsReportedAndFailsTheRunButTheHelpIsBuilt) {
  TempDir out;
  FindHelpCompiler();
  // A directory standing where 3_0.html belongs makes writing that page fail.
  fs::create_directory(out / "3_0.html");  // dbo.LogAccess's page cannot be written
  RunDriver driver(host_, observer_);
  const RunResult result = driver.Run(Request(out.Path()));
  // The run reports Failed even though the help file is built, and its message names dbo.LogAccess
  // as the missing page.
  EXPECT_EQ(result.Status, RunStatus::Failed);
  EXPECT_NE(result.Message.find("was built without the pages of: dbo.LogAccess."), std::string::npos) << result.Message;
  ASSERT_FALSE(host_.Asked.empty());
  EXPECT_EQ(host_.Asked[0].Title, "Tessary");
  for (const auto& asked : host_.Asked)
    EXPECT_EQ(asked.Text.find("not built"), std::string::npos) << "the help file is built: " << asked.Text;
  EXPECT_NE(host_.Asked[0].Text.find("The following SQL objects were affected:\r\n\r\ndbo.LogAccess"),
            std::string::npos);
  // The pages of the other procedures and the housekeeping source page must still be in the help
  // file.
  const auto inside = ChmContents((out / "Sales.chm").string());
  for (const char* file : {"1_0.html", "2_0.html", "4_0.html", "5_0.html", "src-housekeeping.sql.html"}) {
    EXPECT_TRUE(inside.count(file)) << file;
  }
}

TEST_P(BuildProject, ReadOnlyHelpFileStopsTheRunBeforeAnythingIsWritten) {
  TempDir out;
  WriteFile(out / "Sales.chm", "old help");
  WriteFile(out / "1_0.html", "old page");
  // The read-only mode covers owner, group and others, with no write bit set.
  fs::permissions(out / "Sales.chm", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  RunDriver driver(host_, observer_);
  const RunResult result = driver.Run(Request(out.Path()));  // the scripted host answers Abort
  // The run ends as OutputLocked, and both files keep their old content. That includes the
  // writable 1_0.html, which shows that the check on the help file comes before any page is
  // written.
  EXPECT_EQ(result.Status, RunStatus::OutputLocked);
  ASSERT_EQ(host_.Asked.size(), 1u);
  EXPECT_EQ(host_.Asked[0].Title, "Output file locked");
  EXPECT_EQ(ReadFile(out / "Sales.chm"), "old help");
  EXPECT_EQ(ReadFile(out / "1_0.html"), "old page");
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, BuildProject, ::testing::Values(false, true), LayoutName);

// Real scripts: every procedure gets its page in the help file and no placeholder is left.
TEST(BuildCorpus, MaintenanceSolutionBuildsCompletely) {
  TESSARY_REQUIRE_CORPUS();
  const fs::path source = test::CorpusFolder() / "maintenance-solution";
  TempDir dir;
  const fs::path out = OutputFolder(dir, "corpus");
  FindHelpCompiler();
  RunRequest request;
  request.SourceDirectory = source.string();
  request.OutputDirectory = out.string();
  request.OutputFileName = "Maintenance";
  for (const char* file :
       {"CommandExecute.sql", "DatabaseBackup.sql", "DatabaseIntegrityCheck.sql", "IndexOptimize.sql"}) {
    // Only the scripts present in the corpus folder are requested, so the count check below uses
    // the size of Files.
    if (fs::exists(source / file)) request.Files.push_back(file);
  }
  request.Options.IncludeSource = true;
  request.Options.ColorizeSource = true;
  ScriptedHost host;
  RunObserver observer;
  RunDriver driver(host, observer);
  const RunResult result = driver.Run(request);
  ASSERT_EQ(result.Status, RunStatus::Completed) << result.Message;
  const ProcDetails& procs = driver.LastRun()->Catalogue.Procs;
  // At least one procedure is expected per requested script.
  EXPECT_GE(procs.Count(), static_cast<int32_t>(request.Files.size()));
  const auto inside = ChmContents((out / "Maintenance.chm").string());
  for (const auto& proc : procs) {
    // Each procedure's page and the page of its source script must both be in the help file.
    EXPECT_TRUE(inside.count(proc->HTMLFileName())) << proc->Name;
    EXPECT_TRUE(inside.count(ScriptPageName(proc->SourceFilename()))) << proc->Name;
  }
  ExpectNoPlaceholders(out);
}

}  // namespace
}  // namespace tessary::test
