/*
 * Tests the step that compiles the output pages into a help file, the viewer launch,
 * temporary-file removal and the process runner beneath them. FakeRunner installs itself as the
 * current process runner for its lifetime. It answers "--help" with HelpText, records every other
 * run with its working folder and watch, and then lets OnRun act as the compiler. CompiledFile
 * carries the output name read from the project between RunAndWait and WritesHelpFile.
 * CompilerFolder sets the compiler folder for one test. The closing tests run the real process
 * runner on shell commands.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "foundation/ErrorHandler.h"
#include "foundation/ProcessRunner.h"
#include "output/Compilation.h"
#include "output/OutputTestSupport.h"

namespace tessary::test {
namespace {

namespace fs = std::filesystem;

// Records what would run; the compile step does what the test asks of it.
// The "Compiled file=" of a help project.
std::string CompiledFileOf(const std::string& project) {
  // Returns the text after "Compiled file=" up to the line break, or empty when the key is absent.
  // With no line break after it, find_first_of gives npos and substr takes the rest of the text.
  const std::string text = ReadFile(project);
  const auto at = text.find("Compiled file=");
  if (at == std::string::npos) return {};
  const auto from = at + std::string("Compiled file=").size();
  return text.substr(from, text.find_first_of("\r\n", from) - from);
}

// Set from the project on each fake run, so an OnRun step can write the help file under whatever
// name the compiler was told.
std::string CompiledFile;

class FakeRunner : public ProcessRunner {
 public:
  // Keeps the runner it replaced and puts it back on destruction, so fakes nest if destroyed in
  // reverse order.
  FakeRunner() : previous_(SetProcessRunner(this)) {}
  ~FakeRunner() override { SetProcessRunner(previous_); }
  // By default the compiler starts, exits with 0 and writes nothing.
  std::function<ProcessResult(const std::string& workingDir)> OnRun = [](const std::string&) {
    return ProcessResult{true, 0, "", ""};
  };
  ProcessResult Started{true, 0, "", ""};
  std::string HelpText = " --html-scan  : scan html\n";  // what the compiler prints for --help
  std::vector<std::vector<std::string>> Runs, Starts, HelpRequests;
  std::vector<std::string> WorkingDirs;
  ProcessWatch Watch;  // what the last run was given

  ProcessResult RunAndWait(const std::vector<std::string>& argv, const std::string& workingDir,
                           const ProcessWatch& watch) override {
    // Only a call of exactly two arguments ending in "--help" is treated as the option query. It
    // exits with 1 and is not recorded in Runs.
    if (argv.size() == 2 && argv[1] == "--help") {
      HelpRequests.push_back(argv);
      return {true, 1, HelpText, ""};
    }
    Runs.push_back(argv);
    WorkingDirs.push_back(workingDir);
    Watch = watch;
    // The project path is the last argument.
    CompiledFile = CompiledFileOf(argv.back());
    return OnRun(workingDir);
  }
  ProcessResult StartDetached(const std::vector<std::string>& argv) override {
    Starts.push_back(argv);
    return Started;
  }

 private:
  ProcessRunner* previous_;
};

// Fixes the compiler folder for one test and forgets it afterwards.
struct CompilerFolder {
  explicit CompilerFolder(const std::string& folder) { SetHelpCompilerFolder(folder); }
  ~CompilerFolder() { SetHelpCompilerFolder(""); }
};

// Acts as a compiler that succeeds: it writes the file under the name the project gave and exits
// with 0.
ProcessResult WritesHelpFile(const std::string& workingDir) {
  WriteFile(fs::path(workingDir) / CompiledFile, "ITSF");
  return {true, 0, "Writing CHM Sales.chm\n", ""};
}

TEST(CompileOutput, RunsTheCompilerOnTheProjectInTheOutputFolder) {
  OutputRun run;
  // With AllowAnyUser set, the finished help file is expected to be writable by others (checked
  // further down).
  run.Options.AllowAnyUser = true;
  FakeRunner runner;
  CompilerFolder folder("/opt/fp/bin");
  runner.OnRun = WritesHelpFile;
  run.CompileOutput();
  EXPECT_TRUE(run.Lists.Compiled);
  ASSERT_EQ(runner.Runs.size(), 1u);
  // The compiler builds a copy of the project whose help file has a temporary name: the help file
  // takes its own name only once it is complete.
  ASSERT_EQ(runner.Runs[0].size(), 2u);
  EXPECT_EQ(runner.Runs[0][0], "/opt/fp/bin/chmcmd");
  // The compiler is given a copy of the project in the output folder whose name starts with
  // ".tessary-tmp-", and the project names a help file starting the same way.
  EXPECT_EQ(fs::path(runner.Runs[0][1]).parent_path(), run.Dir.Path());
  EXPECT_EQ(fs::path(runner.Runs[0][1]).filename().string().rfind(".tessary-tmp-", 0), 0u);
  EXPECT_EQ(CompiledFile.rfind(".tessary-tmp-", 0), 0u) << CompiledFile;
  EXPECT_FALSE(fs::exists(runner.Runs[0][1])) << "the temporary project is removed";
  // What the compiler wrote under the temporary name ends up as Sales.chm, and the temporary
  // project is gone.
  EXPECT_EQ(ReadFile(run.Dir / "Sales.chm"), "ITSF");
  EXPECT_EQ(runner.WorkingDirs[0], run.Dir.Path().string());
  EXPECT_TRUE((fs::status(run.Dir / "Sales.chm").permissions() & fs::perms::others_write) != fs::perms::none);
  // A successful compile shows the user nothing.
  EXPECT_TRUE(run.Host.Asked.empty());
}

struct ScanCase {
  std::string name;
  std::string helpText;
  std::vector<std::string> options;  // between the compiler and the project
  friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};

class CompilerOptions : public ::testing::TestWithParam<ScanCase> {};

TEST_P(CompilerOptions, SkipsTheHtmlScanWhenTheCompilerCanAndAsksOnce) {
  const ScanCase& c = GetParam();
  OutputRun run;
  FakeRunner runner;
  CompilerFolder folder("/opt/fp/bin");
  runner.HelpText = c.helpText;
  runner.OnRun = WritesHelpFile;
  run.CompileOutput();
  // Compiling twice must query "--help" only once, as the single entry in HelpRequests shows.
  run.CompileOutput();
  std::vector<std::string> expected{"/opt/fp/bin/chmcmd"};
  expected.insert(expected.end(), c.options.begin(), c.options.end());
  ASSERT_EQ(runner.Runs.size(), 2u);
  for (auto argv : runner.Runs) {
    // Only the options before the project are compared, because the project name is temporary.
    argv.pop_back();  // the temporary copy of the project
    EXPECT_EQ(argv, expected);
  }
  EXPECT_EQ(runner.HelpRequests, (std::vector<std::vector<std::string>>{{"/opt/fp/bin/chmcmd", "--help"}}));
}

// The option is passed only when the help text lists "--no-html-scan"; a compiler that prints no
// help gets no options.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompilerOptions,
    ::testing::Values(ScanCase{"Listed", " --html-scan : scan\n --no-html-scan : don't scan\n", {"--no-html-scan"}},
                      ScanCase{"NotListed", " --html-scan : scan html\n -h, --help\n", {}},
                      ScanCase{"SilentCompiler", "", {}}),
    CaseName());

struct FailureCase {
  std::string name;
  std::function<ProcessResult(const std::string&)> onRun;
  bool oldHelpFile;
  std::string reason;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class CompileFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CompileFailure, IsToldAndFailsTheRun) {
  const FailureCase& c = GetParam();
  OutputRun run;
  FakeRunner runner;
  CompilerFolder folder("/opt/fp/bin");
  runner.OnRun = c.onRun;
  // An earlier Sales.chm in the folder must not be taken as the compiler's output.
  if (c.oldHelpFile) WriteEarlierOutput(run.Dir.Path(), "Sales.chm", "old");
  try {
    run.CompileOutput();
    ADD_FAILURE() << "a failed compilation passed";
  } catch (const TessaryError& e) {
    // The description starts with the method's prefix and then names the help file; the reason
    // follows.
    EXPECT_EQ(e.Description.rfind("HTMLGenerator::CompileOutput::The help file [", 0), 0u) << e.Description;
    EXPECT_NE(e.Description.find(c.reason), std::string::npos) << e.Description;
  }
  EXPECT_FALSE(run.Lists.Compiled);
  ASSERT_EQ(run.Host.Asked.size(), 1u);
  EXPECT_EQ(run.Host.Asked[0].Title, "Compilation Error");
  EXPECT_EQ(run.Host.Asked[0].Icon, MsgIcon::Critical);
  EXPECT_NE(run.Host.Asked[0].Text.find(c.reason), std::string::npos);
  run.Options.LaunchHelp = true;
  // After a failed compile, asking to launch the help opens nothing, because Compiled stays false.
  run.DisplayOutput();
  EXPECT_TRUE(runner.Starts.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CompileFailure,
                         ::testing::Values(FailureCase{"ExitStatus",
                                                       [](const std::string& dir) {
                                                         // A help file is written, but exit status 2 still
                                                         // fails the run.
                                                         WritesHelpFile(dir);
                                                         return ProcessResult{true, 2, "Error: bad\n", ""};
                                                       },
                                                       false, "exit status 2"},
                                           FailureCase{"NoFile",
                                                       [](const std::string&) {
                                                         return ProcessResult{true, 0, "Can't find project file\n", ""};
                                                       },
                                                       false, "did not write the help file"},
                                           FailureCase{"OldFileLeftAsItWas",
                                                       [](const std::string&) {
                                                         // Exit 0 with nothing written fails even though an
                                                         // older Sales.chm is present.
                                                         return ProcessResult{true, 0, "", ""};
                                                       },
                                                       true, "did not write the help file"},
                                           FailureCase{"NotStarted",
                                                       [](const std::string&) {
                                                         // The runner's error text is carried into the
                                                         // reason.
                                                         return ProcessResult{false, -1, "", "chmcmd: denied"};
                                                       },
                                                       false, "could not be started (chmcmd: denied)"}),
                         CaseName());

TEST(CompileOutput, WithoutACompilerThePagesStayAndTheUserLearnsWhatToInstall) {
  OutputRun run;
  FakeRunner runner;
  // An empty folder means no compiler was found: the run does not throw, and the earlier help file
  // is removed so it does not look current. The message names what to install and the pages'
  // default.html.
  CompilerFolder folder("");
  WriteEarlierOutput(run.Dir.Path(), "Sales.chm", "an earlier build");
  EXPECT_NO_THROW(run.CompileOutput());
  EXPECT_TRUE(runner.Runs.empty());
  EXPECT_FALSE(run.Lists.Compiled);
  EXPECT_FALSE(run.Has("Sales.chm")) << "an older help file must not look current";
  ASSERT_EQ(run.Host.Asked.size(), 1u);
  EXPECT_EQ(run.Host.Asked[0].Title, "Compilation Error - Missing Help Compiler");
  EXPECT_NE(run.Host.Asked[0].Text.find("To install it: " + HelpCompilerInstallHint()), std::string::npos)
      << run.Host.Asked[0].Text;
  EXPECT_NE(run.Host.Asked[0].Text.find((run.Dir / "default.html").string()), std::string::npos);
}

TEST(CompileOutput, ShowsTheCompilersLinesAndStopsItWhenAsked) {
  FakeRunner runner;
  CompilerFolder folder("/opt/fp/bin");
  OutputRun run;
  WriteEarlierOutput(run.Dir.Path(), "Sales.chm", "an earlier build");
  std::vector<std::string> lines;
  bool stop = false;
  ProcessWatch watch;
  watch.OutputLine = [&](const std::string& line) { lines.push_back(line); };
  watch.StopRequested = [&] { return stop; };
  // Acts as a compiler that prints a line and is cancelled while running: it sees the stop
  // request, leaves a half-written file, and returns a result whose fifth field marks it stopped.
  runner.OnRun = [&runner, &stop](const std::string& dir) {
    runner.Watch.OutputLine("Writing CHM Sales.chm");
    stop = true;  // the user presses Cancel while it runs
    EXPECT_TRUE(runner.Watch.StopRequested());
    WriteFile(fs::path(dir) / CompiledFile, "half");
    return ProcessResult{true, 143, "Writing CHM Sales.chm\n", "", true};
  };
  // A stopped compile neither throws nor tells the user anything, and neither the earlier nor the
  // half-written help file is left.
  EXPECT_NO_THROW(run.CompileOutput(watch));
  EXPECT_EQ(lines, std::vector<std::string>{"Writing CHM Sales.chm"});
  EXPECT_FALSE(run.Lists.Compiled);
  EXPECT_FALSE(run.Has("Sales.chm")) << "a stopped compiler leaves no help file";
  EXPECT_TRUE(run.Host.Asked.empty()) << "the user stopped it: nothing to report";
}

TEST(CompileOutput, RealCompilerFailureIsDetected) {
  OutputRun run;
  // FindHelpCompiler searches PATH; when chmcmd is not found the folder is empty and the test is
  // skipped.
  CompilerFolder folder(FindHelpCompiler());
  if (HelpCompilerFolder().empty()) GTEST_SKIP() << "chmcmd is not installed";
  run.Templates.TemplateHHP = "[OPTIONS]\r\nCompiled file=Sales.chm\r\nDefault topic=default.html\r\n[FILES]\r\n";
  run.WriteHHP();
  WriteFile(run.Dir / "default.html", "<html><body>x</body></html>");
  // A folder where the help file should go makes the real compiler fail to write it, which must
  // surface as a TessaryError.
  fs::create_directory(run.Dir / "Sales.chm");  // the compiled file cannot be written
  EXPECT_THROW(run.CompileOutput(), TessaryError);
  EXPECT_FALSE(run.Lists.Compiled);
}

// The viewer is started only when LaunchHelp is set, through xdg-open and without waiting. If it
// cannot start, DisplayOutput throws with its own prefix.
TEST(DisplayOutput, OpensTheHelpFileWithoutWaiting) {
  OutputRun run;
  FakeRunner runner;
  run.Lists.Compiled = true;
  run.DisplayOutput();
  EXPECT_TRUE(runner.Starts.empty()) << "not asked to launch";
  run.Options.LaunchHelp = true;
  run.DisplayOutput();
  ASSERT_EQ(runner.Starts.size(), 1u);
  EXPECT_EQ(runner.Starts[0], (std::vector<std::string>{"xdg-open", (run.Dir / "Sales.chm").string()}));
  runner.Started = {false, -1, "", "xdg-open: not found"};
  try {
    run.DisplayOutput();
    ADD_FAILURE() << "a viewer that cannot start is reported";
  } catch (const TessaryError& e) {
    EXPECT_EQ(e.Description.rfind("HTMLGenerator::DisplayOutput::", 0), 0u);
  }
}

TEST(RemoveTemporaryFiles, DeletesEveryListedFileAndSkipsMissingOnes) {
  OutputRun run;
  WriteOutputFile(run.Lists, run.Dir.Path(), "a.html", "a");
  const std::string gone = ClaimOutputFile(run.Lists, run.Dir.Path(), "gone.html");
  run.Lists.OutputFiles.Add(gone, gone);
  WriteOutputFile(run.Lists, run.Dir.Path(), "b.html", "b");
  fs::permissions(run.Dir / "b.html", fs::perms::owner_read);
  WriteFile(run.Dir / "keep.html", "k");
  run.RemoveTemporaryFiles();
  EXPECT_FALSE(run.Has("a.html"));
  EXPECT_FALSE(run.Has("b.html"));
  EXPECT_TRUE(run.Has("keep.html"));
  EXPECT_EQ(run.Host.Yields, 3);
}

TEST(FindHelpCompiler, FindsChmcmdOnPath) {
  TempDir bin;
  WriteFile(bin / "chmcmd", "#!/bin/sh\n");
  fs::permissions(bin / "chmcmd", fs::perms::owner_all);
  ScopedEnvironment env;
  env.Set("PATH", "/nonexistent:" + bin.Path().string());
  EXPECT_EQ(FindHelpCompiler(), bin.Path().string());
  env.Set("PATH", "/nonexistent");
  EXPECT_EQ(FindHelpCompiler(), "");
  EXPECT_EQ(HelpCompilerFolder(), "");
  SetHelpCompilerFolder("");
}

TEST(ProcessRunner, RunsWithArgumentsInTheWorkingFolderAndCollectsOutput) {
  TempDir dir;
  // The arguments reach the program without a shell reading them: "sh" fills $0, so $1 is the text
  // with a semicolon and "$(not run)", which is echoed literally. The stderr echo appears in
  // Output after pwd, which prints the canonical working folder.
  const ProcessResult run = CurrentProcessRunner().RunAndWait(
      {"sh", "-c", "pwd; echo \"$1\" >&2; exit 3", "sh", "a b; $(not run)"}, dir.Path().string(), {});
  ASSERT_TRUE(run.Started) << run.ErrorText;
  EXPECT_EQ(run.ExitStatus, 3);
  EXPECT_EQ(run.Output, fs::canonical(dir.Path()).string() + "\na b; $(not run)\n");
}

TEST(ProcessRunner, PassesLinesAsTheyComeAndStopsTheProgramWhenAsked) {
  std::vector<std::string> lines;
  ProcessWatch watch;
  watch.OutputLine = [&](const std::string& line) { lines.push_back(line); };
  // Stops once two lines have arrived; "exec sleep" makes the sleep the process that is stopped,
  // so it ends by SIGTERM. The "\r" before the line break is dropped from "two".
  watch.StopRequested = [&] { return lines.size() == 2; };
  const ProcessResult run =
      CurrentProcessRunner().RunAndWait({"sh", "-c", "echo one; printf 'two\\r\\n'; exec sleep 60"}, "", watch);
  ASSERT_TRUE(run.Started) << run.ErrorText;
  EXPECT_TRUE(run.Stopped);
  EXPECT_EQ(run.ExitStatus, 128 + SIGTERM);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
  // "a\n" (2) plus "b\r\n" (3) plus "\n" (1) is 6 bytes consumed; "rest" has no line break yet and
  // is left for later.
  EXPECT_EQ(PassOutputLines("a\nb\r\n\nrest", 0, watch), 6u) << "the unfinished line is left";
}

TEST(ProcessRunner, AMissingProgramIsNotStarted) {
  // A missing program is reported as not started, with its path in the error text; StartDetached
  // reports the same way, while "true" starts.
  const ProcessResult run = CurrentProcessRunner().RunAndWait({"/nonexistent/program"}, "", {});
  EXPECT_FALSE(run.Started);
  EXPECT_NE(run.ErrorText.find("/nonexistent/program"), std::string::npos);
  EXPECT_FALSE(CurrentProcessRunner().StartDetached({"/nonexistent/program"}).Started);
  EXPECT_TRUE(CurrentProcessRunner().StartDetached({"true"}).Started);
}

}  // namespace
}  // namespace tessary::test
