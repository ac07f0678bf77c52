/*
 * Tests how Project options are stored in and read from the registry. SaveSettings writes each
 * option under kSettingsKey. InitializeSettings reads them back from the user store, else from
 * machine defaults, else from built-in defaults, and sets the derived folders and output name.
 * Further cases cover a store that cannot be written and a project path given on the command line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppTestEnvironment.h"
#include "app/Project.h"
#include "foundation/Registry.h"

using namespace tessary;
namespace fs = std::filesystem;

namespace {

class Settings : public test::AppTest {};

// Renders every option of OptionTable as "name=text" in table order, so comparing two results
// compares all options at once.
std::vector<std::string> SettingsTexts(const ProjectOptions& o) {
  std::vector<std::string> out;
  for (const auto& field : OptionTable()) out.push_back(std::string(field.Name) + "=" + SettingsValueText(o, field));
  return out;
}

}  // namespace

TEST_F(Settings, SavedValuesHaveTheirTypesAndLoadBack) {
  Project saved;
  saved.AnyUserAllowed = true;
  auto& o = saved.Options;
  o.SaveDirectory = "/out (1)";
  o.LoadDirectory = "/src/ü";
  o.Extension = ".prc";
  o.Project = "Sales.chm";
  o.Tabs = 4;
  o.SQL = o.Recurse = o.AnyUser = o.Modern = o.AllFiles = true;
  o.ExternalFileList = "/l.txt";
  saved.SaveSettings(RegistryRoot::CurrentUser);

  struct Case {
    std::string name, value;
  };
  // Booleans are stored as numbers, but not uniformly: SQL and Modern are stored as 1 when true,
  // while AllFiles true is -1. ExternalList stays 0 although a list file is set.
  const std::vector<Case> stored = {
      {"LoadDirectory", "/src/ü"}, {"Tabs", "4"},         {"SQL", "1"},          {"SP", "0"},
      {"AllFiles", "-1"},          {"ExternalList", "0"}, {"Extension", ".prc"}, {"Modern", "1"}};
  for (const auto& c : stored)
    EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kSettingsKey, c.name).value_or("<none>"), c.value) << c.name;

  Project loaded;
  // Set as on the saved side; the machine case below shows that without this permission AnyUser is
  // not taken.
  loaded.AnyUserAllowed = true;
  loaded.InitializeSettings();
  EXPECT_EQ(SettingsTexts(loaded.Options), SettingsTexts(saved.Options));
  EXPECT_EQ(loaded.SourceFolder, "/src/ü");
  EXPECT_EQ(loaded.OutputFolder, "/out (1)");
  EXPECT_EQ(loaded.OutputFileName, "Sales.chm");
  EXPECT_NE(Log().find("Initializing registry items from current user."), std::string::npos);
}

TEST_F(Settings, FirstStartTakesMachineDefaultsOrNothing) {
  Project empty;
  empty.Options.Launch = true;
  empty.Options.Project = "left over";
  empty.InitializeSettings();
  const ProjectOptions blank;
  // Index 3 of OptionTable is Project. With nothing stored, the left-over name and Launch are
  // cleared, and the built-in defaults turn SQL and Modern on.
  EXPECT_EQ(SettingsTexts(empty.Options)[3], "Project=");
  EXPECT_FALSE(empty.Options.Launch);
  EXPECT_EQ(empty.SourceFolder, "");
  EXPECT_TRUE(empty.Options.SQL) << "a fresh installation reads .sql scripts";
  EXPECT_TRUE(empty.Options.Modern) << "and writes the modern layout";

  WriteRegistryValue(RegistryRoot::LocalMachine, kSettingsKey, "LoadDirectory", "/machine/src", RegistryType::String);
  WriteRegistryValue(RegistryRoot::LocalMachine, kSettingsKey, "Colorize", "1", RegistryType::Number);
  WriteRegistryValue(RegistryRoot::LocalMachine, kSettingsKey, "AnyUser", "1", RegistryType::Number);
  Project machine;
  machine.InitializeSettings();
  EXPECT_EQ(machine.Options.LoadDirectory, "/machine/src");
  EXPECT_TRUE(machine.Options.Colorize);
  EXPECT_FALSE(machine.Options.AnyUser);  // "ACL" is absent: the option stays off
  // Once machine values exist, SQL, which the machine store does not hold, reads as off instead of
  // taking its built-in default.
  EXPECT_FALSE(machine.Options.SQL) << "written machine defaults are taken as they are";
}

TEST_F(Settings, AnUnwritableSettingsStoreLosesNothingElse) {
  // The user's settings folder is a file: every write fails, nothing is raised.
  test::WriteFile(Dir("user"), "not a folder");
  fs::create_directories(Dir("src"));
  Project p;
  p.Options.LoadDirectory = Dir("src").string();
  p.Options.Project = "Sales.chm";
  p.Options.SQL = true;
  p.ReadLocationBoxes();
  EXPECT_NO_THROW(p.SaveProject());
  EXPECT_TRUE(fs::exists(Dir("src") / "Sales.Tessary"));
  EXPECT_EQ(test::ReadFile(Dir("user")), "not a folder");
  EXPECT_EQ(p.RecentProjects.Count(), 1);
}

TEST_F(Settings, CommandLineProjectIsLoadedAtStart) {
  SaveSourceProject("Sales.chm", [](ProjectOptions& o) { o.TXT = true; });

  // The quoted path comes back without its quotes, and a pair of empty quotes gives an empty path.
  const std::string path = ProjectPathFromCommandLine("\"" + (Dir("src") / "Sales.Tessary").string() + "\"");
  EXPECT_EQ(path, (Dir("src") / "Sales.Tessary").string());
  Project p;
  p.LoadStartupSettings();
  // OpenProjectFile returns an empty string on success; TXT and the output name come from the
  // saved project.
  EXPECT_EQ(p.OpenProjectFile(path), "");
  EXPECT_TRUE(p.Options.TXT);
  EXPECT_EQ(p.OutputFileName, "Sales.chm");
  EXPECT_EQ(ProjectPathFromCommandLine("\"\""), "");
}
