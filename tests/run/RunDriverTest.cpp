/*
 * Tests RunDriver::Run and its helper functions without running real stages. RecordingObserver and
 * FakeStages push onto the same EventLog, so one sequence shows headers, progress values and stage
 * calls in the order they happened. The fixture builds a source tree of six files and points the
 * log file into a temporary folder. It gives the driver a clock that returns now_, so tests move
 * time by assigning now_. ScriptedHost answers questions from its Answers list and records each
 * one in Asked. The free functions FileShare, InputPhaseProgress, ShortForm, ShortFormPrefix,
 * SetOutputFileName and ResolveExternalEntry are tested on their own first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "run/RunDriver.h"
#include "support/TestSupport.h"

using namespace tessary;
namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

namespace {

// One log of everything that happens, in order: what the observer is told and which stage runs.
using EventLog = std::vector<std::string>;

// Each callback is logged with a prefix naming its kind, so Only can pick out one kind of event.
class RecordingObserver : public RunObserver {
 public:
  explicit RecordingObserver(EventLog& log) : log_(log) {}
  void OutputSummary(const std::string& t) override { log_.push_back("Summary:" + t); }
  void Header(const std::string& t) override { log_.push_back("Header:" + t); }
  void Activity(const std::string& t) override { log_.push_back("Activity:" + t); }
  void InputSource(const std::string& t) override { log_.push_back("Input:" + t); }
  void OverallProgress(int32_t p) override { log_.push_back("Overall:" + std::to_string(p)); }
  void FileProgress(int32_t p) override { log_.push_back("File:" + std::to_string(p)); }
  void FinishEstimate(const std::string& t) override { log_.push_back("Estimate:" + t); }

 private:
  // Held by reference, so the log must outlive the observer. The fixture declares log_ before the
  // members that use it.
  EventLog& log_;
};

// Stands in for the stages: records each call and runs a hook if the test gave one. The input
// stage's hook gets the analysis (and through it the driver's progress), the page stage's the
// driver's output progress, the others the run's data. The compile stage passes as a compiler
// that wrote the help file, and keeps the watch it was given.
class FakeStages : public RunStages {
 public:
  explicit FakeStages(EventLog& log) : log_(log) {}
  // Keyed by the stage name that Call logs, such as "WriteHHC". A stage without a hook is only
  // recorded.
  std::map<std::string, std::function<void(RunState&)>> Hooks;
  std::function<void(Analysis&)> ProcessFileHook;
  std::function<void(OutputProgress&)> WriteOutputHook;
  // Set it to false to make the support-file stage fail, as the missing-configuration test does.
  bool SupportFilesLoaded = true;
  // The path and display name of every SourceFile the driver passes, in order.
  std::vector<std::string> Paths, Names;
  // The stop tests expect StopRequested on this copy to turn true when the driver stops
  // compilation, so they rely on copies of a watch sharing one state.
  ProcessWatch CompileWatch;  // what the compile stage was given

  bool LoadSupportFiles(SupportFiles&, UserInterface&) override {
    log_.push_back("stage:LoadSupportFiles");
    return SupportFilesLoaded;
  }
  void ReadConfiguration(RunState& run, UserInterface&) override { Call("ReadConfiguration", run); }
  void ProcessFile(Analysis& analysis, const SourceFile& file, PreparedFile*) override {
    Paths.push_back(file.Path);
    Names.push_back(file.Name);
    log_.push_back("stage:ProcessFile");
    if (ProcessFileHook) ProcessFileHook(analysis);
  }
  void CheckOutputFolder(RunState& run) override { Call("CheckOutputFolder", run); }
  void WriteOutput(RunState&, OutputProgress& progress, UserInterface&) override {
    log_.push_back("stage:WriteOutput");
    if (WriteOutputHook) WriteOutputHook(progress);
  }
  void WriteHHC(RunState& run) override { Call("WriteHHC", run); }
  void WriteHHK(RunState& run) override { Call("WriteHHK", run); }
  void WriteHHP(RunState& run) override { Call("WriteHHP", run); }
  void WriteDefault(RunState& run, UserInterface&) override { Call("WriteDefault", run); }
  void WriteAppliesTo(RunState& run) override { Call("WriteAppliesTo", run); }
  void WriteSite(RunState& run) override { Call("WriteSite", run); }
  void CompileOutput(RunState& run, UserInterface&, const ProcessWatch& watch) override {
    // Set before the hook runs, so a hook can set it back to false to act as a compiler that was
    // stopped.
    run.Output.Compiled = true;  // as a compiler that wrote the help file
    CompileWatch = watch;
    Call("CompileOutput", run);
  }
  void RemoveTemporaryFiles(RunState& run, UserInterface&) override { Call("RemoveTemporaryFiles", run); }
  void DisplayOutput(RunState& run) override { Call("DisplayOutput", run); }

 private:
  void Call(const std::string& name, RunState& run) {
    // The stage is logged before its hook runs, so any events a hook causes come after the stage's
    // entry.
    log_.push_back("stage:" + name);
    if (auto it = Hooks.find(name); it != Hooks.end()) it->second(run);
  }
  EventLog& log_;
};

class RunDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every run in these tests writes its log lines here, where tests read them back.
    SetLogFilePath((dir_ / "run.log").string());
    fs::create_directories(dir_ / "src" / "sub");
    fs::create_directories(dir_ / "out");
    // sub/f.sql gives a name below a subfolder, for the relative-name checks.
    for (const char* f : {"a.sql", "b.sql", "c.sql", "d.sql", "e.sql", "sub/f.sql"})
      test::WriteFile(dir_ / "src" / f, "select 1\r\n");
  }
  RunRequest Request(std::vector<std::string> files) const {
    RunRequest r;
    r.SourceDirectory = (dir_ / "src").string();
    r.OutputDirectory = (dir_ / "out").string();
    // "Sales" makes the help file Sales.chm, which the locked-file tests create read-only.
    r.OutputFileName = "Sales";
    r.Files = std::move(files);
    return r;
  }
  RunResult Run(const RunRequest& request) { return driver_.Run(request); }
  // The events whose text starts with one of the prefixes, in order.
  EventLog Only(std::initializer_list<const char*> prefixes) const {
    EventLog out;
    for (const auto& e : log_)
      for (const char* p : prefixes)
        if (e.rfind(p, 0) == 0) out.push_back(e);
    return out;
  }
  // Counts events equal to the whole text, not events that only start with it.
  int Count(const std::string& event) const { return static_cast<int>(std::count(log_.begin(), log_.end(), event)); }

  // Members are built in declaration order. The log comes before the observer and stages that hold
  // it, and the driver comes last because it takes references to them.
  test::TempDir dir_;
  EventLog log_;
  test::ScriptedHost host_;
  RecordingObserver observer_{log_};
  FakeStages stages_{log_};
  // A fixed start time, so estimate texts can be worked out from offsets to it.
  Clock::time_point now_ = Clock::from_time_t(1'000'000'000);
  // The lambda reads now_ on each call, so tests that assign now_ move the driver's clock.
  RunDriver driver_{host_, observer_, &stages_, [this] { return now_; }};
};

}  // namespace

TEST(RunArithmetic, FileShareIsRoundedToEvenAndZeroAbove99Files) {
  // The share is 100 divided by the count, rounded half to even: 8 files give 12.5, so 12, and 40
  // files give 2.5, so 2. From 100 files on the share is 0, and 0 files give 0 rather than a
  // division by zero.
  const std::vector<std::pair<size_t, int32_t>> cases = {{1, 100}, {3, 33}, {4, 25},  {8, 12},  {40, 2},
                                                         {24, 4},  {99, 1}, {100, 0}, {120, 0}, {0, 0}};
  for (const auto& [count, share] : cases) EXPECT_EQ(FileShare(count), share) << count;
}

TEST(RunArithmetic, InputPhaseProgressRoundsTwice) {
  struct Case {
    int32_t base, share, percent, overall;
  };
  const std::vector<Case> cases = {
      {50, 25, 50, 50},  // c = 62.5 -> 62 (to even), 62 * 80 / 100 = 49.6 -> 50
      {0, 25, 50, 10},   // c = 12.5 -> 12, 9.6 -> 10
      {0, 100, 50, 40}, {75, 25, 100, 80}, {12, 0, 100, 10}, {0, 33, 0, 0}, {33, 33, 50, 40},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InputPhaseProgress(c.base, c.share, c.percent), c.overall) << c.base << " " << c.percent;
}

TEST(RunDisplay, ShortFormKeepsTheFirstFolderAndTheLast) {
  // Only the first folder and the last name stay, with "..." between them, and relative paths are
  // shortened the same way. "//server" counts as the first folder, and paths with two parts or
  // fewer come back unchanged.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/home/user/projects/sql", "/home/.../sql"},
      {"/srv/sql", "/srv/sql"},  // nothing to leave out
      {"/a/b/c", "/a/.../c"},
      {"//server/share/dir", "//server/.../dir"},
      {"scripts", "scripts"},
      {"proj/db/scripts", "proj/.../scripts"},
      {"/", "/"},
      {"", ""},
  };
  for (const auto& [path, shown] : cases) EXPECT_EQ(ShortForm(path), shown) << path;
  // The prefix is the path up to and including the slash after its first folder.
  EXPECT_EQ(ShortFormPrefix("/x/a.sql"), "/x/");
}

TEST(RunDisplay, OutputFileNameGivesProjectAndHelpFileNames) {
  struct Case {
    std::string entered, project, help;
  };
  // The project name is the part before the first dot, so "Help.en.chm" gives "Help". ".chm" is
  // added only when the name does not end with it. An empty entry gives "Project".
  for (const auto& c : std::vector<Case>{{"Help", "Help", "Help.chm"},
                                         {"Help.en.chm", "Help", "Help.en.chm"},
                                         {"", "Project", "Project.chm"},
                                         {"Sales.chm", "Sales", "Sales.chm"}}) {
    RunOptions options;
    options.SetOutputFileName(c.entered);
    EXPECT_EQ(options.ProjectName, c.project) << c.entered;
    EXPECT_EQ(options.HelpFileName, c.help) << c.entered;
  }
}

TEST_F(RunDriverTest, StagesRunInTheirFixedOrderWithTheirProgressValues) {
  auto request = Request({"a.sql", "sub/f.sql"});
  request.Cleanup = true;
  const RunResult result = Run(request);
  EXPECT_EQ(result.Status, RunStatus::Completed);
  EXPECT_EQ(result.FilesProcessed, 2);
  EXPECT_EQ(result.InputFiles, (std::vector<std::string>{"a.sql", "sub/f.sql"}));
  EXPECT_TRUE(host_.Asked.empty());

  // Both files run at base progress without reporting a percentage, so no values appear between
  // them, and the input phase then ends at 80. The output folder is checked before any output is
  // written. The cleanup header keeps a trailing blank.
  const EventLog expected = {"Header:Processing files ...",
                             "Overall:0",
                             "stage:LoadSupportFiles",
                             "stage:ReadConfiguration",
                             "Overall:0",
                             "stage:ProcessFile",
                             "stage:ProcessFile",
                             "Overall:80",
                             "stage:CheckOutputFolder",
                             "Header:Writing SQL object output ...",
                             "stage:WriteOutput",
                             "Overall:88",
                             "Header:Building table of contents ...",
                             "stage:WriteHHC",
                             "Overall:89",
                             "Header:Building index file ...",
                             "stage:WriteHHK",
                             "Overall:90",
                             "stage:WriteHHP",
                             "Overall:91",
                             "stage:WriteDefault",
                             "stage:WriteAppliesTo",
                             "Overall:93",
                             "stage:WriteSite",
                             "Overall:95",
                             "Header:Compiling HTML Help ...",
                             "stage:CompileOutput",
                             "Overall:96",
                             "Header:Removing temporary files ... ",
                             "stage:RemoveTemporaryFiles",
                             "Overall:100",
                             "Header:Processing has completed.",
                             "stage:DisplayOutput"};
  EXPECT_EQ(Only({"Header:", "Overall:", "stage:"}), expected);
  // Paths are joined onto the source folder, while Names stay relative to it.
  EXPECT_EQ(stages_.Paths,
            (std::vector<std::string>{(dir_ / "src" / "a.sql").string(), (dir_ / "src" / "sub/f.sql").string()}));
  EXPECT_EQ(stages_.Names, (std::vector<std::string>{"a.sql", "sub/f.sql"}));
}

TEST_F(RunDriverTest, CleanupRunsOnlyWhenAsked) {
  Run(Request({"a.sql"}));
  // Without Cleanup the stage is skipped, but its header and the final 100 are still reported.
  EXPECT_EQ(Count("stage:RemoveTemporaryFiles"), 0);
  EXPECT_EQ(Count("Header:Removing temporary files ... "), 1);
  EXPECT_EQ(Count("Overall:100"), 1);
}

TEST_F(RunDriverTest, WithoutTheSiteItsStageIsSkipped) {
  RunRequest request = Request({"a.sql"});
  request.Options.WriteSite = false;
  Run(request);
  // Skipping the site stage also drops its 95 step, and compilation still runs.
  EXPECT_EQ(Count("stage:WriteSite"), 0);
  EXPECT_EQ(Count("Overall:95"), 0);
  EXPECT_EQ(Count("stage:CompileOutput"), 1);
}

TEST_F(RunDriverTest, LogLinesMarkStartOutputAndEnd) {
  Run(Request({"a.sql"}));
  const std::string log = test::ReadFile(dir_ / "run.log");
  // Each marker is searched with its leading comma and CR LF ending, so only whole log lines
  // match.
  const auto started = log.find(", Processing started on project [Sales].\r\n");
  const auto output = log.find(", Beginning output compilation.\r\n");
  const auto done = log.find(", Processing completed.\r\n");
  ASSERT_NE(started, std::string::npos) << log;
  ASSERT_NE(output, std::string::npos) << log;
  ASSERT_NE(done, std::string::npos) << log;
  EXPECT_LT(started, output);
  EXPECT_LT(output, done);
}

TEST_F(RunDriverTest, OptionsAreSetBeforeTheConfigurationIsRead) {
  auto request = Request({"a.sql"});
  request.Options.TabSize = 4;
  request.Options.CaseSensitive = true;
  request.Options.IncludeSource = true;
  request.Options.ColorizeSource = true;
  request.Options.ClassicOutput = true;
  request.OutputFileName = "Help.en.chm";
  // The hook runs inside ReadConfiguration, so these values show the run's options were filled
  // from the request before that stage. DocumentProcedures is expected true although this request
  // does not set it.
  stages_.Hooks["ReadConfiguration"] = [&](RunState& run) {
    const RunOptions& o = run.Options;
    EXPECT_EQ(o.TabSize, 4);
    EXPECT_TRUE(o.CaseSensitive);
    EXPECT_TRUE(o.IncludeSource);
    EXPECT_TRUE(o.ClassicOutput);
    EXPECT_TRUE(o.DocumentProcedures);
    EXPECT_TRUE(o.ColorizeSource);
    EXPECT_EQ(o.SourceDirectory, request.SourceDirectory);
    EXPECT_EQ(o.OutputDirectory, request.OutputDirectory);
    EXPECT_EQ(o.ProjectName, "Help");
    EXPECT_EQ(o.HelpFileName, "Help.en.chm");
  };
  Run(request);
  EXPECT_EQ(Count("stage:ReadConfiguration"), 1);
  // The driver announces the ini file before its configuration stage runs.
  EXPECT_EQ(Count("Activity:Processing Tessary.ini ..."), 1);
}

TEST_F(RunDriverTest, CaseSensitiveOptionReachesTheCatalogueAndTheBatchCollections) {
  for (const bool caseSensitive : {false, true}) {
    auto request = Request({"a.sql"});
    request.Options.CaseSensitive = caseSensitive;
    stages_.ProcessFileHook = [&](Analysis& a) {
      // The same two keys make one entry or two, depending on the option the request passed.
      a.Catalogue.Procs.Add("dbo.GetOrder", "");
      a.Catalogue.Procs.Add("DBO.GETORDER", "");
      EXPECT_EQ(a.Catalogue.Procs.Count(), caseSensitive ? 2 : 1);
      EXPECT_EQ(a.Batch.CurrentResultSets->CaseSensitive(), caseSensitive);
      EXPECT_EQ(a.Batch.CurrentExecs->CaseSensitive(), caseSensitive);
    };
    Run(request);
    // The fixture's log keeps events from both passes, so the count is 1 after the first run and 2
    // after the second.
    EXPECT_EQ(Count("stage:ProcessFile"), caseSensitive ? 2 : 1);
  }
}

TEST_F(RunDriverTest, FilePercentageMovesTheOverallBarWithinTheInputPhase) {
  int file = 0;
  stages_.ProcessFileHook = [&](Analysis& a) {
    ++file;
    a.Progress.FilePercentage(50);
    if (file == 3) a.Progress.FilePercentage(0);  // hides the file bar, never moves the overall bar back
  };
  Run(Request({"a.sql", "b.sql", "c.sql", "d.sql"}));
  // share 25; bases 0, 25, 50, 75: c = 12.5 -> 12, 37.5 -> 38, 62.5 -> 62, 87.5 -> 88
  EXPECT_EQ(Only({"Overall:"}), (EventLog{"Overall:0", "Overall:0", "Overall:10", "Overall:30", "Overall:50",
                                          "Overall:70", "Overall:80", "Overall:88", "Overall:89", "Overall:90",
                                          "Overall:91", "Overall:93", "Overall:95", "Overall:96", "Overall:100"}));
  // Each of the four files shows its own 50 on the file bar.
  EXPECT_EQ(Count("File:50"), 4);
}

TEST_F(RunDriverTest, WithMoreThan99FilesTheBarMovesOnlyWhenAFileEnds) {
  std::vector<std::string> files;
  for (int i = 0; i < 120; ++i) files.push_back("a.sql");
  // With 120 files the share is 0, so a file's percentage cannot move the bar past its base.
  stages_.ProcessFileHook = [](Analysis& a) { a.Progress.FilePercentage(50); };
  Run(Request(files));
  const auto overall = Only({"Overall:"});
  // File 1 reports at base 0; file 2 at base round(100/120) = 1 -> 0.8 -> 1; file 120 at base 99 -> 79.
  EXPECT_EQ(overall[2], "Overall:0");
  EXPECT_EQ(overall[3], "Overall:1");
  EXPECT_NE(std::find(overall.begin(), overall.end(), "Overall:79"), overall.end());
}

TEST_F(RunDriverTest, OutputPhaseEventsFeedTheLabels) {
  stages_.ProcessFileHook = [](Analysis& a) {
    a.Progress.Status("Reading file ...");
    a.Progress.CurrentProc("dbo.GetOrder");
  };
  stages_.WriteOutputHook = [](OutputProgress& progress) {
    progress.ShowFileProgress(true);
    // In the output phase the overall bar follows SetSystemProgress, so 81 sits between 80 and the
    // fixed 88.
    progress.SetSystemProgress(81);
    progress.WritingProc("dbo.GetOrder");
    progress.FilePercentage(50);  // the output phase leaves the overall bar alone
  };
  Run(Request({"a.sql"}));
  EXPECT_EQ(Count("Activity:Reading file ..."), 1);
  EXPECT_EQ(Count("Activity:Current procedure: dbo.GetOrder"), 1);
  // Status text, the current procedure and the procedure being written all appear as activity
  // lines, the last two with fixed wording in front.
  EXPECT_EQ(Count("Activity:Writing output for procedure: dbo.GetOrder"), 1);
  const auto overall = Only({"Overall:"});
  // The last ten values show the output-phase FilePercentage added nothing.
  EXPECT_EQ(std::vector<std::string>(overall.end() - 10, overall.end()),
            (EventLog{"Overall:80", "Overall:81", "Overall:88", "Overall:89", "Overall:90", "Overall:91", "Overall:93",
                      "Overall:95", "Overall:96", "Overall:100"}));
}

TEST_F(RunDriverTest, FinishEstimateScalesTheElapsedTime) {
  const Clock::time_point start = now_;
  stages_.ProcessFileHook = [&](Analysis& a) {
    now_ = start + std::chrono::seconds(10);
    a.Progress.Status("reading");  // overall 0: twice the elapsed time
    a.Progress.FilePercentage(0);  // overall 0 again (label emptied), then one second
    now_ = start + std::chrono::seconds(20);
    a.Progress.FilePercentage(50);  // overall 40: 20 * 100 / 40 = 50 seconds
  };
  Run(Request({"a.sql"}));
  const auto estimates = Only({"Estimate:"});
  const auto at = [&](int s) { return "Estimate:" + FinishEstimateText(start + std::chrono::seconds(s)); };
  // Resets at the start of the run empty the estimate before any time has passed.
  ASSERT_GE(estimates.size(), 6u);
  EXPECT_EQ(estimates[0], "Estimate:");  // the resets empty it
  EXPECT_EQ(estimates[1], "Estimate:");
  // At 10 seconds with overall progress 0, the estimate is twice the elapsed time, so 20 seconds
  // after start.
  EXPECT_EQ(estimates[2], at(20));
  EXPECT_EQ(estimates[3], "Estimate:");
  EXPECT_EQ(estimates[4], at(1));
  EXPECT_EQ(estimates[5], at(50));
}

TEST_F(RunDriverTest, TheEstimateCountsOnTheCompileStage) {
  const Clock::time_point start = now_;
  stages_.WriteOutputHook = [&](OutputProgress&) { now_ += std::chrono::seconds(10); };
  Clock::time_point compileStart;
  std::vector<std::string> whileCompiling;
  stages_.Hooks["CompileOutput"] = [&](RunState&) {
    compileStart = now_;
    // The pages took 10 seconds, so on entering the stage the estimate is 35 seconds after
    // compileStart.
    whileCompiling.push_back(Only({"Estimate:"}).back());  // on entering the stage
    now_ += std::chrono::seconds(30);                      // within the 35 seconds expected (3.5 times the pages' 10)
    EXPECT_FALSE(stages_.CompileWatch.StopRequested());
    whileCompiling.push_back(Only({"Estimate:"}).back());
    now_ += std::chrono::seconds(30);  // longer than expected: the estimate moves on, never into the past
    stages_.CompileWatch.OutputLine("Writing CHM Sales.chm");
    // At 60 seconds, past the expected 35, the compiler's output line moves the estimate to 75
    // seconds after compileStart.
    whileCompiling.push_back(Only({"Estimate:"}).back());
    // Each compiler output line is shown as an activity with a fixed prefix.
    whileCompiling.push_back(Only({"Activity:"}).back());
  };
  Run(Request({"a.sql"}));
  ASSERT_NE(compileStart, start);
  const auto at = [&](int s) { return "Estimate:" + FinishEstimateText(compileStart + std::chrono::seconds(s)); };
  EXPECT_EQ(whileCompiling,
            (std::vector<std::string>{at(35), at(35), at(75), "Activity:Help compiler: Writing CHM Sales.chm"}));
}

TEST_F(RunDriverTest, StoppingTheCompilerEndsTheRunWithThePages) {
  // Stopping is refused outside the compile stage: before any run, and while pages are written.
  EXPECT_FALSE(driver_.StopCompilation()) << "nothing to stop before a run";
  stages_.WriteOutputHook = [&](OutputProgress&) { EXPECT_FALSE(driver_.StopCompilation()); };
  stages_.Hooks["CompileOutput"] = [&](RunState& run) {
    EXPECT_TRUE(driver_.Compiling());
    EXPECT_FALSE(stages_.CompileWatch.StopRequested());
    // Inside the stage the stop succeeds and shows on the watch the stage was given.
    EXPECT_TRUE(driver_.StopCompilation());
    EXPECT_TRUE(stages_.CompileWatch.StopRequested());
    run.Output.Compiled = false;  // the compiler was ended before it wrote the help file
  };
  RunRequest request = Request({"a.sql"});
  request.Cleanup = true;
  const RunResult r = Run(request);
  EXPECT_EQ(r.Status, RunStatus::Stopped);
  // Although Cleanup was asked for, a stopped run removes no files, opens nothing and asks no
  // question.
  EXPECT_FALSE(r.HelpFileBuilt);
  EXPECT_FALSE(driver_.Compiling());
  EXPECT_EQ(Count("stage:RemoveTemporaryFiles"), 0) << "the pages are all the run made";
  EXPECT_EQ(Count("stage:DisplayOutput"), 0);
  EXPECT_TRUE(host_.Asked.empty());
}

TEST_F(RunDriverTest, UserAbortEndsTheRunAfterTheCurrentFile) {
  int file = 0;
  bool flagSeen = false;
  stages_.ProcessFileHook = [&](Analysis& a) {
    if (++file == 3) {
      // During the input phase an abort request is accepted, and the flag is visible to the
      // analysis at once.
      EXPECT_TRUE(driver_.RequestAbort());
      flagSeen = a.Progress.AbortRequested();  // the batch loop looks at it before every batch
    }
  };
  const RunResult result = Run(Request({"a.sql", "b.sql", "c.sql", "d.sql", "e.sql"}));
  EXPECT_TRUE(flagSeen);
  EXPECT_EQ(result.Status, RunStatus::Aborted);
  EXPECT_TRUE(result.Unload);
  // The current file finishes, so three of the five are processed. No output is written, LastRun
  // stays empty, and the output log line never appears.
  EXPECT_EQ(result.FilesProcessed, 3);
  EXPECT_EQ(Count("stage:WriteOutput"), 0);
  EXPECT_EQ(driver_.LastRun(), nullptr);
  EXPECT_EQ(test::ReadFile(dir_ / "run.log").find("Beginning output compilation."), std::string::npos);
}

TEST_F(RunDriverTest, AbortProcessingEventStopsLikeAnAbort) {
  // Every file asks to abort, so only the first is processed.
  stages_.ProcessFileHook = [](Analysis& a) { a.Progress.AbortProcessing(true); };
  const RunResult result = Run(Request({"a.sql", "b.sql"}));
  EXPECT_EQ(result.Status, RunStatus::Aborted);
  EXPECT_EQ(result.FilesProcessed, 1);
}

TEST_F(RunDriverTest, AbortDuringTheOutputPhaseHasNoEffect) {
  // After the input phase RequestAbort returns false, and the run completes as usual.
  stages_.Hooks["WriteHHC"] = [&](RunState&) { EXPECT_FALSE(driver_.RequestAbort()); };
  EXPECT_EQ(Run(Request({"a.sql"})).Status, RunStatus::Completed);
  EXPECT_EQ(Count("stage:DisplayOutput"), 1);
}

TEST_F(RunDriverTest, EmptyListAsksAndReportsWhereToGo) {
  struct Case {
    const char* name;
    bool external, allFiles;
    MsgResult answer;
    std::string firstWords;
    bool unload, toOptions, toSelection, selectSpecific;
    size_t questions;
  };
  // An external list sends Retry back to the options and a selection sends it back to file
  // selection, while Cancel unloads in both cases. Retry with all files checked asks a second,
  // OK/Cancel question and selects specific files. An empty list never reaches the support-file
  // stage.
  const std::vector<Case> cases = {
      {"external, retry", true, false, MsgResult::Retry, "The external file list you specified", false, true, false,
       false, 1},
      {"external, cancel", true, false, MsgResult::Cancel, "The external file list you specified", true, false, false,
       false, 1},
      {"selection, retry", false, false, MsgResult::Retry, "You have not selected any files", false, false, true, false,
       1},
      {"selection, cancel", false, true, MsgResult::Cancel, "You have not selected any files", true, false, false,
       false, 1},
      {"all files, retry", false, true, MsgResult::Retry, "You have not selected any files", false, false, true, true,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScriptedHost host;
    host.Answers = {c.answer};
    EventLog log;
    RecordingObserver observer(log);
    FakeStages stages(log);
    // Built without a clock, so this driver uses its own time source.
    RunDriver driver(host, observer, &stages);
    auto request = Request({});
    request.UseExternalList = c.external;
    request.AllFilesOption = c.allFiles;
    const RunResult r = driver.Run(request);
    EXPECT_EQ(r.Status, RunStatus::NoInputFiles);
    EXPECT_EQ(r.Unload, c.unload);
    EXPECT_EQ(r.ReturnToOptions, c.toOptions);
    EXPECT_EQ(r.ReturnToFileSelection, c.toSelection);
    EXPECT_EQ(r.SelectSpecificFiles, c.selectSpecific);
    ASSERT_EQ(host.Asked.size(), c.questions);
    EXPECT_EQ(host.Asked[0].Text.rfind(c.firstWords, 0), 0u);
    EXPECT_EQ(host.Asked[0].Title, "No files to process");
    EXPECT_EQ(host.Asked[0].Buttons, MsgButtons::RetryCancel);
    EXPECT_EQ(std::count(log.begin(), log.end(), "stage:LoadSupportFiles"), 0);
    if (c.questions == 2) {
      EXPECT_EQ(host.Asked[1].Title, "All files option checked");
      EXPECT_EQ(host.Asked[1].Buttons, MsgButtons::OKCancel);
    }
  }
  test::ScriptedHost host;
  RecordingObserver observer(log_);
  RunDriver driver(host, observer, &stages_);
  // No answers are scripted here, and only the text of the first question is checked.
  driver.Run(Request({}));
  EXPECT_EQ(host.Asked[0].Text,
            "You have not selected any files to process.\r\nPress 'Retry' to return to the file selection step, or "
            "press 'Cancel' to abort processing.");
}

TEST_F(RunDriverTest, LockedOutputFileAsksAbortRetryIgnore) {
  struct Case {
    const char* name;
    std::vector<MsgResult> answers;
    RunStatus status;
    size_t questions;
  };
  const std::vector<Case> cases = {
      {"abort", {MsgResult::Abort}, RunStatus::OutputLocked, 1},
      {"retry then ignore", {MsgResult::Retry, MsgResult::Ignore}, RunStatus::Completed, 2},
  };
  const fs::path chm = dir_ / "out" / "Sales.chm";
  test::WriteFile(chm, "old help");
  // Set once for both cases, so both runs meet the same read-only help file.
  fs::permissions(chm, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScriptedHost host;
    host.Answers = c.answers;
    EventLog log;
    RecordingObserver observer(log);
    FakeStages stages(log);
    RunDriver driver(host, observer, &stages);
    const RunResult r = driver.Run(Request({"a.sql"}));
    EXPECT_EQ(r.Status, c.status);
    // Only the Abort answer unloads. After Retry and then Ignore, the run goes on to the support
    // files and completes.
    EXPECT_EQ(r.Unload, c.status == RunStatus::OutputLocked);
    ASSERT_EQ(host.Asked.size(), c.questions);
    EXPECT_EQ(host.Asked[0].Text, OutputLockedMessage(chm.string()));
    EXPECT_EQ(host.Asked[0].Title, "Output file locked");
    EXPECT_EQ(host.Asked[0].Buttons, MsgButtons::AbortRetryIgnore);
    EXPECT_EQ(std::count(log.begin(), log.end(), "stage:LoadSupportFiles"), c.status == RunStatus::Completed ? 1 : 0);
  }
  // The recorded stages write no help file, so after both runs the file still holds its old text.
  EXPECT_EQ(test::ReadFile(chm), "old help");
}

TEST_F(RunDriverTest, OnlyTheCompiledFileIsCheckedAndNothingIsDeleted) {
  // "Help" names Help.chm; a read-only file called just "Help" is someone else's.
  test::WriteFile(dir_ / "out" / "Help", "unrelated");
  // This file has no .chm ending, so it is not the help file and is not checked. Help.chm stays
  // writable, so no question is asked.
  fs::permissions(dir_ / "out" / "Help", fs::perms::owner_read);
  test::WriteFile(dir_ / "out" / "Help.chm", "previous help");
  auto request = Request({"a.sql"});
  request.OutputFileName = "Help";
  EXPECT_EQ(Run(request).Status, RunStatus::Completed);
  EXPECT_TRUE(host_.Asked.empty());
  EXPECT_EQ(test::ReadFile(dir_ / "out" / "Help"), "unrelated");
  EXPECT_EQ(test::ReadFile(dir_ / "out" / "Help.chm"), "previous help");
}

TEST_F(RunDriverTest, AnalysisRunSkipsTheOutputCheckAndStages) {
  const fs::path chm = dir_ / "out" / "Sales.chm";
  test::WriteFile(chm, "x");
  fs::permissions(chm, fs::perms::owner_read);
  auto request = Request({"a.sql", "b.sql"});
  // A run without output skips the locked-file check, even though Sales.chm is read-only, and
  // writes no output.
  request.WriteOutput = false;
  const RunResult r = Run(request);
  EXPECT_EQ(r.Status, RunStatus::Completed);
  EXPECT_TRUE(host_.Asked.empty());
  EXPECT_EQ(Count("stage:WriteOutput"), 0);
  ASSERT_NE(driver_.LastRun(), nullptr);
  // LastRun keeps the analysed run with both input files.
  EXPECT_EQ(driver_.LastRun()->InputFiles.Count(), 2);
}

TEST_F(RunDriverTest, MissingConfigurationEndsTheRunWithAnError) {
  stages_.SupportFilesLoaded = false;
  const RunResult r = Run(Request({"a.sql"}));
  EXPECT_EQ(r.Status, RunStatus::ConfigurationError);
  ASSERT_EQ(host_.Asked.size(), 1u);
  EXPECT_EQ(host_.Asked[0].Text,
            "One or more required configuration files is missing.  Tessary cannot continue.\r\nPlease reinstall, or "
            "contact technical support.");
  EXPECT_EQ(host_.Asked[0].Title, "Tessary Configuration Error");
  // The missing support files end the run before configuration or any file is read.
  EXPECT_EQ(host_.Asked[0].Icon, MsgIcon::Critical);
  EXPECT_EQ(Count("stage:ReadConfiguration"), 0);
  EXPECT_EQ(Count("stage:ProcessFile"), 0);
}

TEST_F(RunDriverTest, FailurePassedOnByAStageFailsTheRun) {
  stages_.Hooks["WriteHHC"] = [](RunState&) {
    // RaiseError throws, and RethrowWithPrefix adds the handler's name, as a real stage does.
    // Error number and source are taken as given.
    try {
      RaiseError(76, "HTMLGenerator", "Path not found");
    } catch (...) {
      RethrowWithPrefix("HTMLGenerator::WriteHHC::");
    }
  };
  const RunResult r = Run(Request({"a.sql"}));
  EXPECT_EQ(r.Status, RunStatus::Failed);
  // The run's message is the bare description, while the log line carries the full chain of
  // prefixes.
  EXPECT_EQ(r.Message, "Path not found");
  ASSERT_EQ(host_.Asked.size(), 1u);
  // The user reads what the run was doing and why, not the chain of handlers.
  EXPECT_EQ(host_.Asked[0].Text, FailedRunMessage("writing the table of contents", "Path not found"));
  // The user's message names the log file so the full chain can be found.
  EXPECT_NE(host_.Asked[0].Text.find((dir_ / "run.log").string()), std::string::npos);
  EXPECT_EQ(host_.Asked[0].Icon, MsgIcon::Critical);
  // No stage after the failing one runs.
  EXPECT_EQ(Count("stage:WriteHHK"), 0);
  EXPECT_EQ(Count("stage:DisplayOutput"), 0);
  EXPECT_NE(test::ReadFile(dir_ / "run.log").find("RunDriver::Run::HTMLGenerator::WriteHHC::Path not found"),
            std::string::npos);
}

TEST_F(RunDriverTest, AViewerThatDoesNotStartIsReportedAndTheRunIsDone) {
  stages_.Hooks["DisplayOutput"] = [](RunState&) {
    try {
      RaiseError(50100, "HTMLGenerator", "Unable to open the help viewer: xdg-open: No such file or directory");
    } catch (...) {
      RethrowWithPrefix("HTMLGenerator::DisplayOutput::");
    }
  };
  // A failure while opening the viewer comes after the help file is built, so the run still
  // completes and the user gets a warning instead of an error.
  const RunResult r = Run(Request({"a.sql"}));
  EXPECT_EQ(r.Status, RunStatus::Completed);
  ASSERT_EQ(host_.Asked.size(), 1u);
  EXPECT_EQ(host_.Asked[0].Text,
            "The help file was built, but it could not be opened: Unable to open the help viewer: xdg-open: No such "
            "file or directory");
  EXPECT_EQ(host_.Asked[0].Icon, MsgIcon::Exclamation);
}

TEST_F(RunDriverTest, ExternalListEntriesResolveAgainstTheSourceFolder) {
  const std::string src = (dir_ / "src").string();
  const std::string elsewhere = (dir_ / "elsewhere.sql").string();
  // Entries are a relative path below the source folder, an absolute path outside it, and a file
  // that does not exist.
  auto request = Request({"sub/f.sql", elsewhere, "missing.sql"});
  request.UseExternalList = true;
  Run(request);
  EXPECT_EQ(stages_.Paths, (std::vector<std::string>{src + "/sub/f.sql", elsewhere, src + "/missing.sql"}));
  // Named from the source folder when below it, else by their path.
  EXPECT_EQ(stages_.Names, (std::vector<std::string>{"sub/f.sql", elsewhere, "missing.sql"}));
  // An entry's source line shows the prefix from ShortFormPrefix, then "...", then the file name.
  EXPECT_EQ(Count("Input:Source: " + ShortFormPrefix(src + "/sub/f.sql") + ".../f.sql"), 1);
  EXPECT_EQ(Count("Input:Source: " + ShortFormPrefix(src + "/missing.sql") + ".../missing.sql"), 1);
  // The same request is run a second time.
  EXPECT_TRUE(Run(request).InputFiles.empty());  // only names relative to the source folder are kept
}

TEST_F(RunDriverTest, SelectedFilesShowTheShortSourceFolder) {
  Run(Request({"sub/f.sql"}));
  // A selected file is shown as the short source folder followed by its relative name.
  EXPECT_EQ(Count("Input:Source: " + ShortForm((dir_ / "src").string()) + "/sub/f.sql"), 1);
  EXPECT_EQ(Only({"Input:"}).size(), 2u);  // shown, then emptied
  // The input line is emptied once the files are done, so exactly two input events appear.
  EXPECT_EQ(Only({"Input:"}).back(), "Input:");
}

TEST(ExternalEntry, AbsoluteEntriesStayAndRelativeOnesJoin) {
  test::TempDir dir;
  test::WriteFile(dir / "sub" / "a.sql", "x");
  const std::string src = dir.Path().string();
  // Relative entries are joined onto the source folder, and parent steps are folded away.
  EXPECT_EQ(ResolveExternalEntry(src, "sub/a.sql"), src + "/sub/a.sql");
  EXPECT_EQ(ResolveExternalEntry(src, "sub/../sub/a.sql"), src + "/sub/a.sql");  // as the file system has it
  EXPECT_EQ(ResolveExternalEntry(src, "/x/a.sql"), "/x/a.sql");
  // A missing file is still joined, and with no source folder the entry comes back as it was
  // written.
  EXPECT_EQ(ResolveExternalEntry(src, "nope.sql"), src + "/nope.sql");
  EXPECT_EQ(ResolveExternalEntry("", "nope.sql"), "nope.sql");
}
