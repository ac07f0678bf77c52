/*
 * Tests ComponentCheck against a made-up machine whose probes report each part as present or
 * absent. Run returns true when something is missing, fills StatusText with one flag per part,
 * marks the rows whose part is missing and writes log lines for a missing browser and display.
 * Running again with the refresh flag starts the status text anew.
 */
#include <gtest/gtest.h>

#include "AppTestEnvironment.h"
#include "app/ComponentCheck.h"
#include "output/Compilation.h"

namespace tessary::test {
namespace {

struct Machine {
  // Browser and Viewer both answer through the xdg-open lookup, so only turning both off makes
  // that program missing.
  bool Browser = true, Display = true, Compiler = true, Viewer = true, Files = true;
  ComponentProbes Probes() const {
    ComponentProbes p;
    // The probes capture a copy, so they stay valid after a temporary such as Machine{} is gone.
    const Machine m = *this;
    p.FindProgram = [m](const std::string& program) -> std::string {
      if (program == "xdg-open") return m.Browser || m.Viewer ? "/usr/bin/xdg-open" : "";
      return "";
    };
    p.WindowSystem = [m] { return m.Display; };
    p.HelpCompilerFolder = [m] { return m.Compiler ? std::string("/usr/bin") : std::string(); };
    p.MissingSupportFiles = [m] { return m.Files ? std::vector<std::string>{} : std::vector<std::string>{"doc.js"}; };
    return p;
  }
};

class ComponentCheckTest : public AppTest {};

TEST_F(ComponentCheckTest, EverythingPresentReportsZeroesAndNoMissingRow) {
  ComponentCheck check(Machine{}.Probes());
  EXPECT_FALSE(check.Run());
  EXPECT_TRUE(check.AllPresent);
  EXPECT_EQ(check.StatusText, "&IE=0&Display=0&RegExp=0&HH=0&HHC=0&Files=0");
  for (const auto& row : check.Rows()) EXPECT_FALSE(row.Missing) << row.Key;
}

TEST_F(ComponentCheckTest, MissingCompilerMarksTheHelpRowAndRefreshStartsTheStatusAnew) {
  Machine m;
  m.Compiler = false;
  ComponentCheck check(m.Probes());
  EXPECT_TRUE(check.Run());
  EXPECT_FALSE(check.AllPresent);
  EXPECT_NE(check.StatusText.find("&HHC=1"), std::string::npos);
  for (const auto& row : check.Rows()) EXPECT_EQ(row.Missing, row.Key == "HHC") << row.Key;
  // The third row is the help compiler's, and its detail names the install hint.
  EXPECT_EQ(check.Rows().at(2).Detail, "not found: " + HelpCompilerInstallHint());
  // The support path must begin at character 23 of the address.
  EXPECT_EQ(check.LocateUrl("hh").find("/support/components/MissingComponent.asp?App=Tessary&Ver="), 23u);
  EXPECT_NE(check.LocateUrl("hh").find("&ComponentType=hh&IE=0"), std::string::npos);

  ComponentCheck fixed(Machine{}.Probes());
  fixed.Run();
  // The refreshed run finds nothing missing, so it returns false, and its status holds a single
  // Refresh flag ahead of all zeroes.
  EXPECT_FALSE(fixed.Run(true));
  EXPECT_EQ(fixed.StatusText, "&Refresh=1&IE=0&Display=0&RegExp=0&HH=0&HHC=0&Files=0");
}

TEST_F(ComponentCheckTest, MissingBrowserAndDisplayAreLogged) {
  Machine m;
  m.Browser = m.Viewer = false;
  m.Display = false;
  ComponentCheck check(m.Probes());
  EXPECT_TRUE(check.Run());
  EXPECT_TRUE(check.BrowserMissing);
  EXPECT_NE(Log().find("Unable to create xdg-open.  Error code is: "), std::string::npos);
  EXPECT_NE(Log().find("User can not view HTML Help Files.  Error code is: "), std::string::npos);
}

TEST_F(ComponentCheckTest, MissingSupportFilesAreNamed) {
  Machine m;
  m.Files = false;
  ComponentCheck check(m.Probes());
  EXPECT_TRUE(check.Run());
  for (const auto& row : check.Rows())
    if (row.Key == "Files") {
      EXPECT_TRUE(row.Missing);
      // The support files row counts as required, and its detail names the missing file.
      EXPECT_TRUE(row.Required);
      EXPECT_NE(row.Detail.find(": doc.js"), std::string::npos) << row.Detail;
    }
}

}  // namespace
}  // namespace tessary::test
