/*
 * Checks how command-line options become a project and a list of input files. Parsed registers the
 * run options on a CLI11 app and parses one argument list into them. MakeProject then turns those
 * options, together with any project file named, into a Project. SelectInputFiles, MakeRequest and
 * the save and load calls are checked against that Project. The CliProject fixture gives each test
 * a temporary folder of seven small scripts with mixed extensions and depths, so the masks and
 * recursion have files to tell apart.
 */
#include <gtest/gtest.h>

#include "cli/InputSelection.h"
#include "foundation/ErrorHandler.h"
#include "foundation/Registry.h"
#include "support/TestSupport.h"

using namespace tessary;
using namespace tessary::cli;

namespace {

// The options of one command line, parsed as `tessary analyze` parses them.
struct Parsed {
  // Args are taken by value so the program name can be prepended as argv[0]; the pointers point
  // into args, which lives until parse returns.
  explicit Parsed(std::vector<std::string> args) {
    AddRunOptions(app, options);
    args.insert(args.begin(), "tessary");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    app.parse(static_cast<int>(argv.size()), argv.data());
  }
  // These are members so the parsed options stay readable after construction.
  CLI::App app;
  CliOptions options;
};

InputSelection Select(const std::vector<std::string>& args, Project& project, std::string& problem) {
  Parsed parsed(args);
  std::vector<std::string> warnings;
  problem = MakeProject(parsed.options, project, warnings);
  // A problem from MakeProject skips file selection and yields an empty selection.
  return problem.empty() ? SelectInputFiles(project) : InputSelection{};
}

class CliProject : public ::testing::Test {
 protected:
  void SetUp() override {
    env.IsolateUserFolders(dir.Path());
    SetLogFilePath((dir / "tessary.log").string());
    // The files have mixed-case extensions, a .txt outside the default mask and two levels of
    // subfolders; their content does not matter.
    for (const char* f :
         {"src/a.sql", "src/B.SQL", "src/c.txt", "src/d.PRC", "src/sub/e.sql", "src/sub/deeper/f.prc", "src/sub/g.sp"})
      test::WriteFile(dir / f, "x");
  }
  std::string Src() const { return (dir / "src").string(); }
  test::TempDir dir;
  test::ScopedEnvironment env;
};

}  // namespace

TEST_F(CliProject, OptionsSelectFilesByMaskAndRecursion) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> expected;
  };
  // Without options only the top-level .sql files are chosen, whatever the case of their
  // extension. --types takes a comma list and --ext works with or without its dot. Deeper files
  // come before shallower ones, and uppercase sorts before lowercase. --files takes the named
  // files even outside the mask.
  const std::vector<Case> cases = {
      {{}, {"B.SQL", "a.sql"}},
      {{"--recurse"}, {"sub/e.sql", "B.SQL", "a.sql"}},
      {{"--types", "sql,txt", "--ext", ".prc"}, {"B.SQL", "a.sql", "c.txt", "d.PRC"}},
      {{"--types", "SP", "--ext", "prc", "--recurse"}, {"sub/deeper/f.prc", "sub/g.sp", "d.PRC"}},
      {{"--files", "c.txt", "sub/g.sp"}, {"c.txt", "sub/g.sp"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--source", Src() + "/"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Project project;
    std::string problem;
    const InputSelection selection = Select(args, project, problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(selection.Problem, "");
    EXPECT_FALSE(selection.External);
    EXPECT_EQ(selection.Files, c.expected) << c.args.size();
  }
}

TEST_F(CliProject, ExternalListTakesExistingEntriesAndWarnsOfTheRest) {
  // The list mixes spaces around entries, CRLF endings, a blank line, comment lines starting with
  // -- (with or without leading spaces), an absolute path, a source-relative path and a missing
  // file.
  test::WriteFile(dir / "list.txt", "  -- a comment\r\n\r\n " + Src() + "/a.sql \r\nsub/e.sql\n--c.sql\nmissing.sql");
  Project project;
  std::string problem;
  const InputSelection selection =
      Select({"--source", Src(), "--external-list", (dir / "list.txt").string()}, project, problem);
  EXPECT_TRUE(selection.External);
  // Entries are kept as written, comments and blanks are dropped, and the missing entry becomes a
  // warning rather than a problem.
  EXPECT_EQ(selection.Files, (std::vector<std::string>{Src() + "/a.sql", "sub/e.sql"}));
  EXPECT_EQ(selection.Warnings,
            std::vector<std::string>{"The external file list names 'missing.sql', which was not found."});
}

TEST_F(CliProject, GivenOptionsOverrideTheProjectFile) {
  Project saved;
  saved.Options.LoadDirectory = Src();
  saved.Options.SaveDirectory = (dir / "out").string();
  saved.Options.Project = "Sales.chm";
  saved.Options.SQL = saved.Options.Modern = saved.Options.RAISEERROR = true;
  saved.Options.Tabs = 3;
  saved.ProjectFiles.Add("a.sql", "a.sql");
  saved.ProjectFilePath = (dir / "Sales.Tessary").string();
  ASSERT_TRUE(saved.SaveProjectFile());
  const std::string file = saved.ProjectFilePath;

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> files;
    int32_t tabSize;
    bool classic, raiseErrors;
  };
  // A project file alone selects its saved files. --all selects by mask instead, --files replaces
  // the list and a new mask empties it. --classic and --tab-size override the saved choices, while
  // RAISEERROR, the output folder and the name hold in every case.
  const std::vector<Case> cases = {
      {{file}, {"a.sql"}, 3, false, true},
      {{file, "--all"}, {"B.SQL", "a.sql"}, 3, false, true},
      {{file, "--files", "c.txt"}, {"c.txt"}, 3, false, true},
      {{file, "--recurse"}, {}, 3, false, true},  // a new mask clears the selected files
      {{file, "--classic", "--tab-size", "8"}, {"a.sql"}, 8, true, true},
      {{file, "--types", "txt", "--all"}, {"c.txt"}, 3, false, true},
  };
  for (const auto& c : cases) {
    Parsed parsed(c.args);
    Project project;
    std::vector<std::string> warnings;
    ASSERT_EQ(MakeProject(parsed.options, project, warnings), "");
    const InputSelection selection = SelectInputFiles(project);
    EXPECT_EQ(selection.Files, c.files) << c.args.back();
    const RunRequest request = MakeRequest(parsed.options, project, true);
    EXPECT_EQ(request.Options.TabSize, c.tabSize) << c.args.back();
    EXPECT_EQ(request.Options.ClassicOutput, c.classic) << c.args.back();
    EXPECT_EQ(request.Options.IncludeRaiseErrors, c.raiseErrors) << c.args.back();
    EXPECT_EQ(request.OutputDirectory, (dir / "out").string());
    EXPECT_EQ(request.OutputFileName, "Sales.chm");
  }

  // A project file that does not exist is a problem reported by MakeProject.
  Parsed missing({(dir / "none.Tessary").string()});
  Project project;
  std::vector<std::string> warnings;
  EXPECT_NE(MakeProject(missing.options, project, warnings).find("cannot use the project file"), std::string::npos);
}

TEST_F(CliProject, KindsOfObjectsFromOptionsAndProjectFiles) {
  // A project file saved before the choice existed documents procedures only.
  const std::string old = std::string(TESSARY_SOURCE_DIR) + "/examples/Example.Tessary";
  // A project saved with --objects tables,views keeps that choice in its file.
  Parsed saving({"--source", Src(), "--objects", "tables,views", "--output", (dir / "out").string()});
  Project chosen;
  std::vector<std::string> warnings;
  ASSERT_EQ(MakeProject(saving.options, chosen, warnings), "");
  ASSERT_EQ(SaveProjectAs((dir / "kinds.Tessary").string(), chosen), "");
  const std::string kinds = (dir / "kinds.Tessary").string();

  const ObjectKindSet tablesAndViews = ObjectKindSet().With(ObjectKind::Table).With(ObjectKind::View);
  struct Case {
    std::vector<std::string> args;
    ObjectKindSet expected;
  };
  // No --objects means every kind, and a saved choice holds unless --objects is given. A given
  // --objects replaces the saved set rather than adding to it.
  const std::vector<Case> cases = {
      {{"--source", Src()}, ObjectKindSet::All()},
      {{"--source", Src(), "--objects", "procedures,types"},
       ObjectKindSet::ProceduresOnly().With(ObjectKind::TableType)},
      {{old}, ObjectKindSet::ProceduresOnly()},
      {{old, "--objects", "all"}, ObjectKindSet::All()},
      {{kinds}, tablesAndViews},
      {{kinds, "--objects", "functions"}, ObjectKindSet().With(ObjectKind::Function)},
  };
  for (const auto& c : cases) {
    Parsed parsed(c.args);
    Project project;
    ASSERT_EQ(MakeProject(parsed.options, project, warnings), "") << c.args.front();
    EXPECT_EQ(MakeRequest(parsed.options, project, true).Options.Objects.ToString(), c.expected.ToString())
        << c.args.front() << " " << c.args.back();
  }
}

TEST_F(CliProject, SavedProjectHoldsTheOptionsAndTheFilesRead) {
  // SQL and Modern are not passed here yet load as true, so they are set whenever --classic is
  // absent.
  Parsed parsed({"--source", Src(), "--recurse", "--colorize", "--tab-size", "2", "--output", (dir / "out").string(),
                 "--name", "Docs"});
  Project project;
  std::vector<std::string> warnings;
  ASSERT_EQ(MakeProject(parsed.options, project, warnings), "");
  SelectInputFiles(project);
  // The recorded files, not the three selected, become the saved file list, hence a count of 2.
  project.RecordProcessedFiles({"sub/e.sql", "a.sql"});
  ASSERT_EQ(SaveProjectAs((dir / "saved.Tessary").string(), project), "");

  Project loaded;
  loaded.ProjectFilePath = (dir / "saved.Tessary").string();
  ASSERT_TRUE(loaded.LoadProjectFile());
  EXPECT_EQ(loaded.SourceFolder, Src());
  EXPECT_EQ(loaded.OutputFolder, (dir / "out").string());
  EXPECT_EQ(loaded.OutputFileName, "Docs");
  EXPECT_TRUE(loaded.Options.Recurse && loaded.Options.Colorize && loaded.Options.SQL && loaded.Options.Modern);
  EXPECT_EQ(loaded.Options.Tabs, 2);
  EXPECT_EQ(loaded.ProjectFiles.Count(), 2);
  EXPECT_TRUE(loaded.ProjectFiles.Exists("sub/e.sql"));
  // Saving into a folder that does not exist returns a message instead of an empty string.
  EXPECT_NE(SaveProjectAs((dir / "no" / "where.Tessary").string(), project), "");
}

TEST_F(CliProject, AnyUserNeedsTheMachineSetting) {
  // The false case runs first because the machine value written for the true case is not removed
  // afterwards.
  for (const bool acl : {false, true}) {
    if (acl) WriteRegistryValue(RegistryRoot::LocalMachine, kSettingsKey, "ACL", "1", RegistryType::Number);
    Parsed parsed({"--source", Src(), "--any-user"});
    Project project;
    std::vector<std::string> warnings;
    ASSERT_EQ(MakeProject(parsed.options, project, warnings), "");
    EXPECT_EQ(MakeRequest(parsed.options, project, true).Options.AllowAnyUser, acl);
    // Without the machine setting, --any-user is dropped with a warning; with it, the option is
    // honoured with no warning.
    EXPECT_EQ(warnings.empty(), acl);
  }
}
