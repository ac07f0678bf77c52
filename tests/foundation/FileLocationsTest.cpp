/*
 * Tests where the support files and the user folders are found. FindSupportFolder takes the
 * program's folder and a home value and picks the first place that holds template_sp.nhtml: the
 * program's folder, then share/tessary beside it, then the home. When no place holds it, it
 * returns the home if one is given, else share/tessary. With neither a program folder nor a home,
 * it returns an empty path. SupportFolder resolves to the build tree unless a scoped override is
 * active.
 */
#include "foundation/FileLocations.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/TestSupport.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

// A prefix with the executable's folder bin/, the installed share/tessary and a $TESSARY_HOME,
// each holding the support files or not.
struct SupportCase {
  const char* name;
  bool inBin, inShare, inHome;
  bool homeSet;
  const char* expected;  // relative to the prefix
};

TEST(FileLocations, SupportFolderIsBesideTheProgramElseInShareElseTessaryHome) {
  const SupportCase cases[] = {
      {"BuildTree", true, true, true, true, "bin"},
      {"InstalledPrefix", false, true, true, true, "share/tessary"},
      {"TessaryHome", false, false, true, true, "home"},
      {"NoneFoundWithHome", false, false, false, true, "home"},
      {"NoneFoundWithoutHome", false, false, false, false, "share/tessary"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir prefix;
    // Each of the three folders is created, and it holds the marker file only when its case says
    // so.
    for (const auto& [folder, holds] :
         {std::pair{"bin", c.inBin}, std::pair{"share/tessary", c.inShare}, std::pair{"home", c.inHome}}) {
      fs::create_directories(prefix / folder);
      if (holds) test::WriteFile(prefix / folder / "template_sp.nhtml", "00");
    }
    const std::string home = c.homeSet ? (prefix / "home").string() : "";
    // The program sits in prefix/bin, so share/tessary is looked for one level up. In
    // NoneFoundWithoutHome nothing holds the marker and no home is given, so prefix/share/tessary
    // is returned.
    EXPECT_EQ(FindSupportFolder(prefix / "bin", home), prefix / c.expected);
  }
}

TEST(FileLocations, UnknownExecutableFolderLeavesTessaryHome) {
  test::TempDir home;
  test::WriteFile(home / "template_sp.nhtml", "00");
  EXPECT_EQ(FindSupportFolder({}, home.Path().string()), home.Path());
  EXPECT_EQ(FindSupportFolder({}, ""), fs::path());
}

TEST(FileLocations, TheBuildTreeHoldsItsOwnSupportFilesAndAnOverrideWins) {
  test::ScopedEnvironment env;
  test::TempDir elsewhere;
  env.Set("TESSARY_HOME", elsewhere.Path().string());
  // TESSARY_HOME points elsewhere, yet the build tree holds its own files and comes first.
  EXPECT_TRUE(fs::equivalent(SupportFolder(), TESSARY_BINARY_DIR)) << SupportFolder();
  {
    test::SupportFolderOverride override(elsewhere.Path());
    EXPECT_EQ(SupportFolder(), elsewhere.Path());
  }
  // Once the override leaves its scope, the build tree is found again.
  EXPECT_TRUE(fs::equivalent(SupportFolder(), TESSARY_BINARY_DIR)) << SupportFolder();
}

// Each user folder: its XDG variable when that is an absolute path, else its place in the home.
TEST(FileLocations, UserFoldersFollowTheXdgVariables) {
  struct Folder {
    const char* variable;
    fs::path (*function)();
    const char* belowHome;
  };
  const Folder folders[] = {{"XDG_CONFIG_HOME", UserConfigFolder, ".config"},
                            {"XDG_DATA_HOME", UserDataFolder, ".local/share"},
                            {"XDG_STATE_HOME", UserStateFolder, ".local/state"}};
  test::TempDir home;
  test::ScopedEnvironment env;
  env.Set("HOME", home.Path().string());
  for (const auto& f : folders) {
    SCOPED_TRACE(f.variable);
    // Four settings are tried: absolute, unset, empty and relative. Only the absolute one moves
    // the folder, and every result ends in tessary.
    env.Set(f.variable, (home / "elsewhere").string());
    EXPECT_EQ(f.function(), home / "elsewhere" / "tessary");
    env.Unset(f.variable);
    EXPECT_EQ(f.function(), home / f.belowHome / "tessary");
    env.Set(f.variable, "");
    EXPECT_EQ(f.function(), home / f.belowHome / "tessary");
    env.Set(f.variable, "relative/path");  // not absolute: ignored
    EXPECT_EQ(f.function(), home / f.belowHome / "tessary");
  }
  env.Unset("HOME");  // the account's home still gives an absolute folder
  EXPECT_TRUE(UserStateFolder().is_absolute()) << UserStateFolder();
}

}  // namespace
}  // namespace tessary
