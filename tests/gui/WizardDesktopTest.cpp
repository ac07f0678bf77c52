// The wizard behaves as a desktop program should: Enter moves on, a stray Escape does not end the
// session, the folder chooser changes nothing when cancelled, "~" works and relative paths are
// explained, an empty folder says so, and a viewer that does not start is reported.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "app/Project.h"
#include "foundation/Registry.h"
#include "gui/WizardFixture.h"

namespace tessary::test {
namespace {

// The output folder is made beforehand so moving past the locations step does not ask to create
// it. Return in the file name field acts as Next, and on the Files step Return acts as Finish.
TEST_F(WizardTest, EnterPressesNextAndThenFinish) {
  WizardDialog w(host_, dialogs_);
  w.show();
  NewProjectWithLocations(w, "Help");
  fs::create_directories(temp_ / "out");
  QTest::keyClick(Find<QLineEdit>(w, "edtFileName"), Qt::Key_Return);
  EXPECT_EQ(w.Step(), WizardStep::Files);
  QTreeWidget* tree = Find<QTreeWidget>(w, "tvwFiles");
  tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
  // Checking the first file lets Finish take over as the default button, so Return in the tree
  // ends the build.
  EXPECT_TRUE(Find<QPushButton>(w, "btnFinish")->isDefault());
  QTest::keyClick(tree, Qt::Key_Return);
  // If the step is wrong, the last message shown is printed to explain why.
  EXPECT_EQ(w.Step(), WizardStep::Completion) << (host_.Asked.empty() ? "" : host_.Asked.back().Text);
}

TEST_F(WizardTest, EscapeAfterTheFirstStepAsksBeforeClosing) {
  WizardDialog w(host_, dialogs_);
  w.show();
  NewProjectWithLocations(w, "Help");
  // The first Escape is answered No and the window stays. The second is answered Yes and closes
  // it, and only one question is asked each time.
  host_.Answers = {MsgResult::No};
  QTest::keyClick(Find<QLineEdit>(w, "edtDirectory"), Qt::Key_Escape);
  ASSERT_EQ(host_.Asked.size(), 1u);
  EXPECT_EQ(host_.Asked[0].Buttons, MsgButtons::YesNo);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(Find<QLineEdit>(w, "edtFileName")->text(), "Help") << "the session goes on";
  host_.Answers = {MsgResult::Yes};
  QTest::keyClick(Find<QLineEdit>(w, "edtDirectory"), Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
}

TEST_F(WizardTest, TheSourceFolderIsPickedWithAFolderChooserThatCanBeCancelled) {
  WizardDialog w(host_, dialogs_);
  w.show();
  NewProjectWithLocations(w, "Help");
  Find<QRadioButton>(w, "chkAllFiles")->setChecked(true);
  // An empty answer stands for the user cancelling the folder chooser.
  dialogs_.Next = std::nullopt;
  Click(w, "btnBrowseSource");
  EXPECT_EQ(dialogs_.Titles.back(), "Select input directory");
  EXPECT_EQ(Find<QLineEdit>(w, "edtDirectory")->text().toStdString(), (temp_ / "src").string());
  EXPECT_TRUE(Find<QPushButton>(w, "btnFinish")->isEnabled()) << "cancelling changes nothing";

  fs::create_directories(temp_ / "other");
  dialogs_.Next = (temp_ / "other").string();
  Click(w, "btnBrowseSource");
  EXPECT_EQ(Find<QLineEdit>(w, "edtDirectory")->text().toStdString(), (temp_ / "other").string());
  // The chosen folder reaches the project's options as well as the text field.
  EXPECT_EQ(w.CurrentProject().Options.LoadDirectory, (temp_ / "other").string());
}

TEST_F(WizardTest, HomeFolderPathsWorkAndRelativeOnesAreExplained) {
  // HOME points at the temporary folder, so "~/src" expands to temp_/src and "~/out" to temp_/out.
  env_.Set("HOME", temp_.Path().string());
  WizardDialog w(host_, dialogs_);
  w.show();
  NewProjectWithLocations(w, "Help");
  QLabel* hint = Find<QLabel>(w, "lblLocationsHint");
  // A relative path disables Next and shows the hint until a full or "~" path is typed.
  Type(w, "edtDirectory", "sql");
  EXPECT_FALSE(Find<QPushButton>(w, "btnNext")->isEnabled());
  EXPECT_FALSE(hint->isHidden());
  EXPECT_EQ(hint->text().toStdString(), "The source directory must be a full path, such as /srv/sql or ~/sql.");

  Type(w, "edtDirectory", "~/src");
  Type(w, "edtOutputDirectory", "~/out");
  EXPECT_TRUE(hint->isHidden());
  EXPECT_TRUE(Find<QPushButton>(w, "btnNext")->isEnabled());
  host_.Answers = {MsgResult::Yes};  // create the output folder
  Click(w, "btnNext");
  EXPECT_EQ(w.Step(), WizardStep::Files);
  // After Next, the field shows the expanded path in place of "~/src".
  EXPECT_EQ(Find<QLineEdit>(w, "edtDirectory")->text().toStdString(), (temp_ / "src").string());
  EXPECT_TRUE(fs::is_directory(temp_ / "out"));
}

TEST_F(WizardTest, AFolderWithoutMatchingFilesSaysSo) {
  fs::create_directories(temp_ / "empty");
  WizardDialog w(host_, dialogs_);
  w.show();
  NewProjectWithLocations(w, "Help");
  Type(w, "edtDirectory", (temp_ / "empty").string());
  host_.Answers = {MsgResult::Yes};
  Click(w, "btnNext");
  ASSERT_EQ(w.Step(), WizardStep::Files);
  QLabel* notice = Find<QLabel>(w, "lblNoFiles");
  EXPECT_FALSE(notice->isHidden());
  EXPECT_EQ(notice->text().toStdString(),
            "No matching files (*.sql) in " + (temp_ / "empty").string() + " or its sub folders.");

  Click(w, "btnBack");
  Find<QRadioButton>(w, "chkAllFiles")->setChecked(true);
  // The earlier question is cleared so only what Finish reports is counted. Finish repeats the
  // empty-folder notice and goes back to the Options step.
  host_.Asked.clear();
  Click(w, "btnFinish");
  ASSERT_EQ(host_.Asked.size(), 1u);
  EXPECT_EQ(host_.Asked[0].Text, notice->text().toStdString());
  EXPECT_EQ(w.Step(), WizardStep::Options) << "back where the file types are chosen";
}

TEST_F(WizardTest, AHelpViewerThatDoesNotStartIsReported) {
  // The topic page exists, but the viewer named in the settings does not, so pressing F1 fails to
  // start it.
  WriteFile(program_ / "Manual" / "1_0.html", "<p>Introduction</p>");
  WriteRegistryValue(RegistryRoot::CurrentUser, kSettingsKey, "HelpViewer", (temp_ / "no-viewer").string(),
                     RegistryType::String);
  WizardDialog w(host_, dialogs_);
  w.show();
  QTest::keyClick(&w, Qt::Key_F1);
  ASSERT_EQ(host_.Asked.size(), 1u);
  // rfind with position 0 checks only for a prefix, so this tests that the message starts with the
  // given text.
  EXPECT_EQ(host_.Asked[0].Text.rfind("The help viewer could not be started (", 0), 0u) << host_.Asked[0].Text;
  EXPECT_NE(host_.Asked[0].Text.find((program_ / "Manual" / "1_0.html").string()), std::string::npos);
}

}  // namespace
}  // namespace tessary::test
