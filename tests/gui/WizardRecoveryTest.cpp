// The wizard never strands the user: a project file that cannot be opened keeps them on the
// first step, a failed run lets them go back, and a project of their own keeps its options.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <fstream>

#include "app/RecentProjects.h"
#include "gui/WizardFixture.h"
#include "output/OutputFiles.h"

namespace tessary::test {
namespace {

TEST_F(WizardTest, AProjectFileThatCannotBeOpenedKeepsTheUserOnTheFirstStep) {
  SaveProjectOfSources("Sales.chm");  // the last settings and a recent project
  WriteFile(temp_ / "broken.Tessary", std::string("\x00\xff garbage", 10));
  // The recent list names the broken file too; it is the one used last, so Load takes it.
  WriteFile(HistoryFilePath(), "Broken.chm=2099-01-01 00:00:00=" + (temp_ / "broken.Tessary").string() + "\r\n");
  struct Way {
    const char* name;
    std::string commandLine;
    std::function<void(WizardDialog&)> open;
  };
  const Way ways[] = {
      {"Browse", "",
       [this](WizardDialog& w) {
         dialogs_.Next = (temp_ / "broken.Tessary").string();
         Click(w, "btnBrowsePrevious");
       }},
      {"recent list", "", [this](WizardDialog& w) { Click(w, "btnLoadPrevious"); }},
      {"command line", (temp_ / "broken.Tessary").string(), [](WizardDialog&) {}},
      {"missing file on the command line", (temp_ / "gone.Tessary").string(), [](WizardDialog&) {}},
  };
  for (const auto& way : ways) {
    host_.Asked.clear();
    WizardDialog w(host_, dialogs_, way.commandLine);
    w.show();
    way.open(w);
    EXPECT_EQ(w.Step(), WizardStep::Introduction) << way.name;
    ASSERT_EQ(host_.Asked.size(), 1u) << way.name;
    EXPECT_NE(host_.Asked[0].Text.find(way.name == std::string("missing file on the command line")
                                           ? "cannot be opened: it does not exist"
                                           : "is not a Tessary project file"),
              std::string::npos)
        << way.name << ": " << host_.Asked[0].Text;
    EXPECT_EQ(w.CurrentProject().Options.Project, "Sales.chm") << way.name << ": the last settings stay";
    EXPECT_NE(w.CurrentProject().ProjectFilePath, (temp_ / "broken.Tessary").string()) << way.name;
  }
}

TEST_F(WizardTest, AProjectOnTheCommandLineKeepsItsOwnOptions) {
  WriteFile(temp_ / "list.txt", "orders.sql\r\n");
  Project external;
  external.Options.ExternalList = true;
  external.Options.ExternalFileList = (temp_ / "list.txt").string();
  external.Options.SaveDirectory = (temp_ / "out").string();
  external.Options.Project = "External.chm";
  external.Options.Launch = true;
  external.ProjectFilePath = (temp_ / "External.Tessary").string();
  ASSERT_TRUE(external.SaveProjectFile());
  SaveProjectOfSources("Sales.chm");  // the user's last settings: another project

  WizardDialog w(host_, dialogs_, external.ProjectFilePath);
  w.show();
  EXPECT_EQ(w.Step(), WizardStep::Options);
  EXPECT_EQ(Find<QLineEdit>(w, "edtFileName")->text(), "External.chm");
  EXPECT_TRUE(Find<QRadioButton>(w, "chkExternal")->isChecked());
  EXPECT_EQ(Find<QLineEdit>(w, "edtExternalFileList")->text().toStdString(), (temp_ / "list.txt").string());
  EXPECT_TRUE(Find<QCheckBox>(w, "chkLaunch")->isChecked());
  EXPECT_TRUE(host_.Asked.empty());
}

TEST_F(WizardTest, AfterAFailedRunTheUserCanGoBackAndFixTheSettings) {
  WizardDialog w(host_, dialogs_);
  w.show();
  NewProjectWithLocations(w, "Help");
  Find<QRadioButton>(w, "chkAllFiles")->setChecked(true);
  // The table of contents cannot be written: a folder has its name (an earlier run's, so the run
  // gets as far as writing it).
  fs::create_directories(temp_ / "out" / "Help.chm.hhc");
  std::ofstream(temp_ / "out" / kOutputRecordName, std::ios::binary) << "Help.chm.hhc\r\n";
  Click(w, "btnFinish");
  EXPECT_EQ(w.Step(), WizardStep::Processing);
  ASSERT_EQ(host_.Asked.size(), 1u);
  EXPECT_EQ(
      host_.Asked[0].Text.rfind("The help file was not built: Tessary failed while writing the table of contents.", 0),
      0u)
      << host_.Asked[0].Text;
  EXPECT_EQ(host_.Asked[0].Text.find("HTMLGenerator::"), std::string::npos) << host_.Asked[0].Text;
  EXPECT_TRUE(Find<QPushButton>(w, "btnBack")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>(w, "btnCancel")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>(w, "btnFinish")->isEnabled());

  Click(w, "btnBack");  // all files: there is no file step, back is the options step
  EXPECT_EQ(w.Step(), WizardStep::Options);
  fs::remove(temp_ / "out" / "Help.chm.hhc");
  Type(w, "edtFileName", "Fixed");
  Click(w, "btnFinish");
  EXPECT_EQ(w.Step(), WizardStep::Completion);
  EXPECT_TRUE(fs::exists(temp_ / "out" / "Fixed.chm"));
}

}  // namespace
}  // namespace tessary::test
