/*
 * Drives the wizard through the fixture's scripted host and file dialogs, clicking and typing as a
 * user would, and checks each step's buttons, headers and help context, validation of the
 * locations, the ticks and counts of the file tree, a complete run that writes the help file,
 * closing during a run, and the start-up component check. Each test builds its own WizardDialog
 * over the fixture's source folder, which holds two SQL files in two folders and one text file.
 * Before an action, a test sets Answers to reply to the questions that action raises, then reads
 * the questions back from Asked. OnYield lets a test act while a run is still going on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <functional>

#include "app/ComponentCheck.h"
#include "foundation/ErrorHandler.h"
#include "gui/ComponentCheckDialog.h"
#include "gui/WizardDialog.h"
#include "gui/WizardFixture.h"
#include "support/TestSupport.h"

namespace tessary::test {
namespace {

// Walks Introduction, then Options, then Files and back again; a relative source folder blocks
// both Next and Finish until an absolute folder is typed.
TEST_F(WizardTest, StepsMoveWithBackAndNextAndKeepTheirButtonStates) {
  WizardDialog w(host_, dialogs_);
  w.show();
  EXPECT_EQ(w.Step(), WizardStep::Introduction);
  EXPECT_FALSE(Find<QPushButton>(w, "btnNext")->isVisible());
  EXPECT_FALSE(Find<QPushButton>(w, "btnBack")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(w, "btnFinish")->isEnabled());
  // Only the first 17 characters are compared, "Tessary Step - 1 " with its trailing space, so
  // whatever follows in the title is not checked.
  EXPECT_EQ(w.windowTitle().left(17), "Tessary Step - 1 ");

  Click(w, "btnNew");
  EXPECT_EQ(w.Step(), WizardStep::Options);
  EXPECT_TRUE(Find<QPushButton>(w, "btnBack")->isEnabled());
  EXPECT_EQ(
      Find<QLabel>(w, "lblHeader")->text().toStdString(),
      "Select the location for the source files, the output directory and the name of the output HTML Help file.");
  // The help context follows the selected tab: the first tab gives 2000 here, and the tab at index
  // 3 gives 2003 below.
  EXPECT_EQ(w.HelpContext(), 2000);

  Type(w, "edtDirectory", "Scripts");  // relative: neither Next nor Finish
  Type(w, "edtOutputDirectory", (temp_ / "out").string());
  Type(w, "edtFileName", "Help");
  EXPECT_FALSE(Find<QPushButton>(w, "btnNext")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(w, "btnFinish")->isEnabled());
  Type(w, "edtDirectory", (temp_ / "src").string());
  EXPECT_TRUE(Find<QPushButton>(w, "btnNext")->isEnabled());

  // Changing only the tab changes both the help context and the header text, so both are tied to
  // the tab and not just to the step.
  Find<QTabWidget>(w, "tabOptions")->setCurrentIndex(3);
  EXPECT_EQ(w.HelpContext(), 2003);
  EXPECT_EQ(Find<QLabel>(w, "lblHeader")->text().toStdString(), "Select the SQL objects to include in the project.");

  // With all files chosen there is no selection step, so Next goes off and Finish comes on;
  // switching back to selecting files makes Next lead to the Files step.
  Find<QRadioButton>(w, "chkAllFiles")->setChecked(true);  // no selection step
  EXPECT_FALSE(Find<QPushButton>(w, "btnNext")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>(w, "btnFinish")->isEnabled());
  Find<QRadioButton>(w, "chkSelectFiles")->setChecked(true);

  // The output folder does not exist yet, so Next raises exactly one question, and Yes makes the
  // wizard create the folder before it moves on.
  host_.Answers = {MsgResult::Yes};  // create the output folder
  Click(w, "btnNext");
  ASSERT_EQ(host_.Asked.size(), 1u);
  // The expected text keeps the spaces inside the quotes and the two spaces after the full stop
  // exactly as written.
  EXPECT_EQ(host_.Asked[0].Text,
            "The output folder ' " + (temp_ / "out").string() + " ' does not exist.  Do you wish to create it?");
  EXPECT_TRUE(fs::is_directory(temp_ / "out"));
  EXPECT_EQ(w.Step(), WizardStep::Files);
  // Moving on appends the extension to the typed name, so "Help" becomes "Help.chm".
  EXPECT_EQ(Find<QLineEdit>(w, "edtFileName")->text(), "Help.chm");
  Click(w, "btnBack");
  EXPECT_EQ(w.Step(), WizardStep::Options);
}

TEST_F(WizardTest, ValidationFailureKeepsTheUserOnTheOptionsStepWithTheFocusInTheBox) {
  WizardDialog w(host_, dialogs_);
  w.show();
  NewProjectWithLocations(w, "Help");
  // The fixture's locations are valid; pointing the source box at a folder that does not exist
  // makes Next fail validation with one message, turns Next off and puts the focus back in that
  // box.
  Type(w, "edtDirectory", (temp_ / "missing").string());
  Click(w, "btnNext");
  EXPECT_EQ(w.Step(), WizardStep::Options);
  ASSERT_EQ(host_.Asked.size(), 1u);
  EXPECT_EQ(host_.Asked[0].Title, "Tessary Validation Error");
  EXPECT_FALSE(Find<QPushButton>(w, "btnNext")->isEnabled());
  EXPECT_EQ(w.focusWidget(), Find<QLineEdit>(w, "edtDirectory"));
}

TEST_F(WizardTest, FileTreeTicksFoldersWithTheirFilesAndCountsThem) {
  WizardDialog w(host_, dialogs_);
  w.show();
  NewProjectWithLocations(w, "Help");
  host_.Answers = {MsgResult::Yes};
  Click(w, "btnNext");
  ASSERT_EQ(w.Step(), WizardStep::Files);
  auto* tree = Find<QTreeWidget>(w, "tvwFiles");
  // The tree has a single top-level item for the source folder; only the two SQL files are
  // counted, not notes.txt, so the root reads 0 of 2 and Finish stays off.
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree->topLevelItem(0);
  EXPECT_TRUE(root->text(0).endsWith("( 0 of 2 files selected )")) << root->text(0).toStdString();
  EXPECT_FALSE(Find<QPushButton>(w, "btnFinish")->isEnabled());
  // Ticking the root ticks every file below it, which gives 2 of 2 and turns Finish on.
  root->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(root->text(0).endsWith("( 2 of 2 files selected )")) << root->text(0).toStdString();
  EXPECT_TRUE(Find<QPushButton>(w, "btnFinish")->isEnabled());
  // Unticking the file in the sub-folder unticks its folder and the root.
  QTreeWidgetItem* sub = nullptr;
  // The sub-folder is taken as a child that has children of its own; the fixture's sources contain
  // just one such folder.
  for (int i = 0; i < root->childCount(); ++i)
    if (root->child(i)->childCount() > 0) sub = root->child(i);
  ASSERT_NE(sub, nullptr);
  sub->child(0)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(sub->checkState(0), Qt::Unchecked);
  EXPECT_EQ(root->checkState(0), Qt::Unchecked);
  // orders.sql is still ticked, so the count reads 1 of 2 even though the root shows as unticked.
  EXPECT_TRUE(root->text(0).endsWith("( 1 of 2 files selected )")) << root->text(0).toStdString();
}

// Finish from the options step with all files runs the whole build inside the click; Yields above
// zero shows that the run handed control back to the event loop while it worked.
TEST_F(WizardTest, AWholeRunEndsOnTheCompletionStepWithTheHelpFileWritten) {
  WizardDialog w(host_, dialogs_);
  w.show();
  NewProjectWithLocations(w, "Help");
  Find<QRadioButton>(w, "chkAllFiles")->setChecked(true);
  host_.Answers = {MsgResult::Yes};
  Click(w, "btnFinish");
  EXPECT_EQ(w.Step(), WizardStep::Completion) << (host_.Asked.empty() ? "" : host_.Asked.back().Text);
  EXPECT_GT(host_.Yields, 0);
  EXPECT_EQ(Find<QPushButton>(w, "btnFinish")->text(), "Close");
  EXPECT_FALSE(Find<QPushButton>(w, "btnCancel")->isEnabled());
  EXPECT_EQ(Find<QProgressBar>(w, "prgOverall")->value(), 100);
  EXPECT_TRUE(fs::exists(temp_ / "out" / "Help.chm"));
  EXPECT_TRUE(fs::exists(temp_ / "out" / "Help.hhp"));

  // Choosing reload on the completion step turns Close into Continue and turns Cancel back on;
  // Continue returns to the options step, and the project file is written to the source folder.
  Find<QRadioButton>(w, "btnReload")->setChecked(true);
  EXPECT_EQ(Find<QPushButton>(w, "btnFinish")->text(), "Continue");
  EXPECT_TRUE(Find<QPushButton>(w, "btnCancel")->isEnabled());
  Click(w, "btnFinish");
  EXPECT_EQ(w.Step(), WizardStep::Options);
  EXPECT_TRUE(fs::exists(temp_ / "src" / "Help.Tessary")) << "the project is saved beside its sources";
}

TEST_F(WizardTest, ClosingDuringARunAsksAndStopsAfterTheCurrentFile) {
  WizardDialog w(host_, dialogs_);
  w.show();
  NewProjectWithLocations(w, "Help");
  Find<QRadioButton>(w, "chkAllFiles")->setChecked(true);
  bool closeTried = false;
  // On the first yield of an active run, the hook queues Yes for the abort question and OK for the
  // notice after it, then closes the window, which must stay open until the current file ends.
  host_.OnYield = [&](int) {
    if (w.RunActive() && !closeTried) {
      closeTried = true;
      host_.Answers = {MsgResult::Yes, MsgResult::OK};  // abort, then the notice
      w.close();
      EXPECT_TRUE(w.isVisible()) << "the window stays open until the file ends";
    }
  };
  host_.Answers = {MsgResult::Yes};  // create the output folder
  Click(w, "btnFinish");
  // Once Finish returns, the run has been stopped: the abort question was among those asked, the
  // window is closed, and no .chm was written.
  EXPECT_TRUE(closeTried);
  bool asked = false;
  for (const auto& q : host_.Asked) asked = asked || q.Text == "Do you wish to Abort processing?";
  EXPECT_TRUE(asked);
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(fs::exists(temp_ / "out" / "Help.chm")) << "no output after an abort";
}

TEST_F(WizardTest, ClosingWhileThePagesAreWrittenSaysTheBuildGoesOn) {
  WizardDialog w(host_, dialogs_);
  w.show();
  NewProjectWithLocations(w, "Help");
  Find<QRadioButton>(w, "chkAllFiles")->setChecked(true);
  bool closeTried = false;
  // Waits for a yield during the table-of-contents stage, where a close cannot stop the build, and
  // closes once at that point.
  host_.OnYield = [&](int) {
    if (!w.RunActive() || closeTried || Find<QLabel>(w, "lblHeader")->text() != "Building table of contents ...")
      return;
    closeTried = true;
    host_.Answers = {MsgResult::OK};
    w.close();
  };
  host_.Answers = {MsgResult::Yes};  // create the output folder
  Click(w, "btnFinish");
  ASSERT_TRUE(closeTried);
  // Two messages are asked: the output-folder question and the notice. The notice offers only OK,
  // and the run still ends on the completion step with the help file written.
  ASSERT_EQ(host_.Asked.size(), 2u);
  EXPECT_EQ(host_.Asked[1].Buttons, MsgButtons::OK) << "no question that nothing can act on";
  EXPECT_EQ(host_.Asked[1].Text.rfind("Tessary is writing the help pages and cannot stop at this point.", 0), 0u)
      << host_.Asked[1].Text;
  EXPECT_EQ(w.Step(), WizardStep::Completion);
  EXPECT_TRUE(fs::exists(temp_ / "out" / "Help.chm"));
}

TEST_F(WizardTest, ComponentCheckOpensTheWizardAtOnceWhenNothingIsMissing) {
  // Probes stand in for the checks on the system; when each reports its part present, Start
  // returns false and calls the open callback once.
  ComponentProbes probes;
  probes.FindProgram = [](const std::string& program) { return "/usr/bin/" + program; };
  probes.WindowSystem = [] { return true; };
  bool compiler = true;
  probes.HelpCompilerFolder = [&] { return compiler ? std::string("/usr/bin") : std::string(); };
  probes.MissingSupportFiles = [] { return std::vector<std::string>{}; };
  ComponentCheck check(probes);
  int opened = 0;
  gui::ComponentCheckDialog form(check, host_, [&] { ++opened; });
  EXPECT_FALSE(form.Start());
  EXPECT_EQ(opened, 1);

  // compiler is captured by reference, so setting it to false changes what the copied probes
  // report to the second check: Start returns true, the form shows the absent-compiler label, and
  // Continue calls the callback, warns the user and logs the choice, with the double space kept in
  // the logged text.
  compiler = false;
  ComponentCheck missing(probes);
  gui::ComponentCheckDialog form2(missing, host_, [&] { ++opened; });
  EXPECT_TRUE(form2.Start());
  form2.show();
  EXPECT_TRUE(form2.findChild<QLabel*>("lblMissingHHC")->isVisible());
  EXPECT_FALSE(form2.findChild<QLabel*>("lblInstalledHHC")->isVisible());
  QTest::mouseClick(form2.findChild<QPushButton*>("btnContinue"), Qt::LeftButton);
  EXPECT_EQ(opened, 2);
  ASSERT_FALSE(host_.Asked.empty());
  EXPECT_EQ(host_.Asked.back().Text, "If you continue without installing these missing components, errors may occur.");
  EXPECT_NE(ReadFile(program_ / "tessary.log").find("User  selected \"continue\" when components are missing."),
            std::string::npos);
}

}  // namespace
}  // namespace tessary::test
