/*
 * Drives the tessary command line end to end through the TessaryCommand fixture, whose Run returns
 * an Outcome with the exit status and the captured standard output and error. The tests pin the
 * exit-status contract (0 done, 1 the run failed, 2 bad usage). They also cover the help and
 * version texts, the JSON catalogue that analyze prints, the message each failure writes to
 * standard error, and how a saved project replays the options that made it. Most tests first write
 * inputs under the fixture's dir_ with WriteFile, then call Run. The one build test that needs
 * chmcmd skips itself when that program is not on PATH.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/TessaryCommand.h"
#include "foundation/ProcessRunner.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace tessary::test;

// The help text must name each subcommand and state the exit-status contract word for word, and
// --version must print exactly the program name, the compiled-in version and one newline.
TEST_F(TessaryCommand, HelpAndVersion) {
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.Status, 0);
  for (const char* word :
       {"build", "analyze", "check", "--version", "Exit status: 0 done, 1 the run failed, 2 bad usage"})
    EXPECT_TRUE(Contains(help.Out, word)) << word;

  const Outcome version = Run({"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, std::string("tessary ") + TESSARY_VERSION + "\n");
}

// Both subcommands share the same option list, so SCOPED_TRACE tags each failure with the command
// whose help lacked the option.
TEST_F(TessaryCommand, SubcommandHelpDocumentsEveryOption) {
  for (const char* command : {"build", "analyze"}) {
    SCOPED_TRACE(command);
    const Outcome help = Run({command, "--help"});
    EXPECT_EQ(help.Status, 0);
    for (const char* option : {"--source",
                               "--files",
                               "--all",
                               "--recurse",
                               "--types",
                               "--ext",
                               "--external-list",
                               "--output",
                               "--name",
                               "--override",
                               "--show-source-filename",
                               "--case-sensitive",
                               "--include-source",
                               "--colorize",
                               "--tab-size",
                               "--raiserror",
                               "--extended-properties",
                               "--classic",
                               "--launch",
                               "--cleanup",
                               "--any-user",
                               "--stop-on-error",
                               "--quiet",
                               "project"})
      EXPECT_TRUE(Contains(help.Out, option)) << option;
  }
}

// Each case must exit 2 and write something to standard error. The cases are an unknown command or
// option, build without --output, analyze without input, an unknown type, --files together with
// --all, and a tab size of zero. The rest are --name values that point outside the output folder
// or carry line breaks.
TEST_F(TessaryCommand, BadUsageExitsWith2) {
  const std::string src = Path("src");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"build", "--bogus"},
      {"build", "--source", src},  // no --output
      {"analyze"},                 // no input at all
      {"analyze", "--source", src, "--types", "prc"},
      {"analyze", "--source", src, "--files", "a.sql", "--all"},
      {"analyze", "--source", src, "--tab-size", "0"},
      {"build", "--source", src, "--output", Path("out"), "--name", "../escape.chm"},
      {"build", "--source", src, "--output", Path("out"), "--name", "/home/me/notes.txt"},
      {"build", "--source", src, "--output", Path("out"), "--name", ".."},
      {"build", "--source", src, "--output", Path("out"), "--name", "Help\r\n[FILES]\r\n/etc/passwd"},
  };
  for (const auto& args : cases) {
    const Outcome o = Run(args);
    // The failure shows the last argument, or "(nothing)" for the empty argument list, so the
    // failing case can be told apart.
    EXPECT_EQ(o.Status, 2) << (args.empty() ? "(nothing)" : args.back());
    EXPECT_FALSE(o.Err.empty());
  }
}

// Unlike bad usage, these arguments parse but the run fails while working. Each case must exit 1,
// write its quoted message to standard error, and print nothing to standard output.
TEST_F(TessaryCommand, RunFailuresExitWith1AndSayWhy) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The list holds a comment line, a blank line and one file that does not exist, so nothing is
  // left to read and the run reports no input files.
  WriteFile(dir_ / "list.txt", "-- nothing here\r\n\r\nmissing.sql\r\n");
  const std::vector<Case> cases = {
      {{"build", "--source", Path("nowhere"), "--output", Path("out")},
       "tessary: The source folder '" + Path("nowhere") + "' does not exist."},
      {{"analyze", "--source", Path("empty")}, "no input files: no file in '" + Path("empty") + "' matches *.sql"},
      {{"analyze", "--source", Path("src"), "--files", "zzz.sql"}, "The file 'zzz.sql' was not found"},
      {{"analyze", "--external-list", Path("nolist.txt")}, "The external file list '" + Path("nolist.txt") + "'"},
      {{"analyze", "--source", Path("src"), "--external-list", Path("list.txt")}, "no input files"},
      {{"build", Path("p.Tessary")}, "cannot use the project file '" + Path("p.Tessary") + "'"},
  };
  for (const auto& c : cases) {
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.Status, 1) << c.message;
    EXPECT_TRUE(Contains(o.Err, c.message)) << o.Err;
    EXPECT_TRUE(o.Out.empty());
  }
}

// Parsing with exceptions off turns output that is not JSON into a discarded value, which the
// assertion then reports together with the text. With --quiet, a clean run writes nothing to
// standard error.
TEST_F(TessaryCommand, AnalyzePrintsTheCatalogueAsJson) {
  const Outcome o = Run({"analyze", "--source", Path("src"), "--recurse", "--quiet"});
  EXPECT_EQ(o.Status, 0) << o.Err;
  const auto doc = nlohmann::json::parse(o.Out, nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << o.Out;
  EXPECT_TRUE(doc.at("procedures").is_array());
  EXPECT_TRUE(o.Err.empty()) << o.Err;
}

// One script holds two procedures split by GO, and Caller runs Callee. So Caller lists Callee
// among its called procedures and Callee lists Caller among its callers, and both appear in file
// order.
TEST_F(TessaryCommand, AnalyzeLinksCalledAndCallingProcedures) {
  WriteFile(Path("calls/c.sql"),
            "CREATE PROCEDURE dbo.Caller AS EXEC dbo.Callee 1\r\nGO\r\nCREATE PROCEDURE dbo.Callee @x int AS "
            "SELECT @x\r\nGO\r\n");
  const Outcome o = Run({"analyze", "--source", Path("calls"), "--quiet"});
  ASSERT_EQ(o.Status, 0) << o.Err;
  const auto procs = nlohmann::json::parse(o.Out).at("procedures");
  ASSERT_EQ(procs.size(), 2u);
  EXPECT_EQ(procs[0].at("name"), "dbo.Caller");
  ASSERT_EQ(procs[0].at("calledProcedures").size(), 1u);
  EXPECT_EQ(procs[0].at("calledProcedures")[0].at("name"), "dbo.Callee");
  // The link also carries the callee's indexKey, pinned here to the value the catalogue gives it.
  EXPECT_EQ(procs[0].at("calledProcedures")[0].at("indexKey"), "2_0");
  ASSERT_EQ(procs[1].at("callingProcedures").size(), 1u);
  EXPECT_EQ(procs[1].at("callingProcedures")[0].at("name"), "dbo.Caller");
}

// An existing read-only Sales.chm must fail the build with exit 1, the locked-file message must be
// answered Abort, and the old file must keep its content.
TEST_F(TessaryCommand, LockedOutputFailsTheBuild) {
  WriteFile(dir_ / "out" / "Sales.chm", "old");
  fs::permissions(dir_ / "out" / "Sales.chm", fs::perms::owner_read);
  const Outcome o = Run({"build", "--source", Path("src"), "--output", Path("out"), "--name", "Sales"});
  EXPECT_EQ(o.Status, 1);
  EXPECT_TRUE(Contains(o.Err, "Output file locked")) << o.Err;
  EXPECT_TRUE(Contains(o.Err, "-> Abort")) << o.Err;
  EXPECT_TRUE(Contains(o.Err, "is read-only or cannot be written")) << o.Err;
  EXPECT_EQ(ReadFile(dir_ / "out" / "Sales.chm"), "old");
}

TEST_F(TessaryCommand, ABuildWithoutTheHelpCompilerFailsButKeepsThePages) {
  // PATH is saved, then pointed at a folder with no programs so chmcmd cannot be found, and
  // restored right after Run so later tests see the real PATH.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", Path("no-programs").c_str(), 1);  // neither chmcmd nor apt
  const Outcome o = Run({"build", "--source", Path("src"), "--output", Path("out"), "--name", "Sales", "--cleanup"});
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(o.Status, 1);
  EXPECT_TRUE(Contains(o.Err,
                       "the help file was not built: the help compiler chmcmd is not installed (install the "
                       "package fp-utils"))
      << o.Err;
  // The generated pages stay in the output folder even with --cleanup, because the compile step
  // never ran, and no Sales.chm is produced.
  EXPECT_TRUE(fs::exists(dir_ / "out" / "default.html")) << "the pages stay, --cleanup or not";
  EXPECT_FALSE(fs::exists(dir_ / "out" / "Sales.chm"));
}

// The status may be 0 or 1 depending on what is installed on the machine. Either way, the table
// must list each component and the settings path under the fixture's user folder.
TEST_F(TessaryCommand, CheckPrintsTheComponentTable) {
  const Outcome o = Run({"check"});
  EXPECT_TRUE(o.Status == 0 || o.Status == 1);
  const std::string settings = (dir_ / "user" / "tessary" / "settings.json").string();
  for (const std::string& row :
       {std::string("Component"), std::string("Help compiler (chmcmd)"), std::string("Regular expressions (PCRE2)"),
        std::string("Support files"), std::string("User settings"), settings})
    EXPECT_TRUE(Contains(o.Out, row)) << row;
}

// --save-project writes a project that lists the files the run read, including sub/b.sql found
// through --recurse. Replaying that project must give byte-identical output.
TEST_F(TessaryCommand, ASavedProjectRunsAsTheOptionsThatMadeIt) {
  const Outcome direct =
      Run({"analyze", "--source", Path("src"), "--recurse", "--quiet", "--save-project", Path("saved.Tessary")});
  ASSERT_EQ(direct.Status, 0) << direct.Err;
  const std::string project = ReadFile(dir_ / "saved.Tessary");
  EXPECT_TRUE(Contains(project, "sub/b.sql")) << project;  // the files the run read

  const Outcome fromProject = Run({"analyze", Path("saved.Tessary"), "--quiet"});
  EXPECT_EQ(fromProject.Status, 0) << fromProject.Err;
  EXPECT_EQ(fromProject.Out, direct.Out);

  // An option given on the command line wins over the project's.
  const Outcome narrowed = Run({"analyze", Path("saved.Tessary"), "--files", "a.sql", "--quiet"});
  EXPECT_EQ(narrowed.Status, 0) << narrowed.Err;
  const auto doc = nlohmann::json::parse(narrowed.Out, nullptr, false);
  ASSERT_FALSE(doc.is_discarded());
  ASSERT_EQ(doc.at("procedures").size(), 1u);
  EXPECT_EQ(doc["procedures"][0]["name"], "dbo.A");
}

// The shipped example project must give the same output as analyzing its folder with --all, and
// that output must not be empty.
TEST_F(TessaryCommand, TheExampleProjectAnalysesAsItsOptions) {
  const std::string examples = std::string(TESSARY_SOURCE_DIR) + "/examples";
  const Outcome project = Run({"analyze", examples + "/Example.Tessary", "--quiet"});
  const Outcome options = Run({"analyze", "--source", examples, "--all", "--quiet"});
  EXPECT_EQ(project.Status, 0) << project.Err;
  EXPECT_EQ(project.Out, options.Out);
  EXPECT_FALSE(project.Out.empty());
}

// A folder named dir.sql sits where a file is expected, so reading it fails. Without
// --stop-on-error the failure is answered Yes and the run goes on. The catalogue is still printed,
// but the exit status is 1 because a file was left out.
TEST_F(TessaryCommand, FailingFileIsReportedAndSkippedUnlessStopOnError) {
  fs::create_directories(dir_ / "src" / "dir.sql");  // names a file that cannot be read
  WriteFile(dir_ / "list.txt", "dir.sql\na.sql\n");
  const Outcome goOn = Run({"analyze", "--source", "src", "--external-list", "list.txt", "--quiet"});
  // The run goes on with the next file and fails at its end: a file was left out.
  EXPECT_EQ(goOn.Status, 1) << goOn.Err;
  EXPECT_TRUE(Contains(goOn.Err, "Tessary could not read the file [dir.sql]")) << goOn.Err;
  EXPECT_TRUE(Contains(goOn.Err, "1 input file could not be read (dir.sql)")) << goOn.Err;
  EXPECT_TRUE(Contains(goOn.Err, "-> Yes")) << goOn.Err;
  EXPECT_TRUE(Contains(goOn.Out, "\"procedures\"")) << goOn.Out;

  // With --stop-on-error the same failure is answered No, processing stops and nothing reaches
  // standard output.
  const Outcome stop = Run({"analyze", "--source", "src", "--external-list", "list.txt", "--stop-on-error"});
  EXPECT_EQ(stop.Status, 1);
  EXPECT_TRUE(Contains(stop.Err, "-> No")) << stop.Err;
  EXPECT_TRUE(Contains(stop.Err, "processing stopped after a failure")) << stop.Err;
  EXPECT_TRUE(stop.Out.empty());
}

TEST_F(TessaryCommand, BuildWritesTheCompiledHelpFromRelativeFolders) {
  if (tessary::FindOnPath("chmcmd").empty()) GTEST_SKIP() << "chmcmd is not installed";
  const Outcome o = Run({"build", "--source", "src", "--recurse", "--output", "out/help", "--name", "Sales"});
  EXPECT_EQ(o.Status, 0) << o.Err;
  EXPECT_TRUE(fs::is_regular_file(dir_ / "out" / "help" / "Sales.chm"));
  // The summary counts the two files that --recurse found, a.sql and sub/b.sql, and names the
  // relative output folder resolved to a full path.
  EXPECT_TRUE(Contains(o.Err, "tessary: wrote " + (dir_ / "out" / "help" / "Sales.chm").string() + " (2 files read)"))
      << o.Err;
}
