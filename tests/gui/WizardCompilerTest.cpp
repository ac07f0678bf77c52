// The help compiler in the desktop program: the window lives while it runs and Cancel stops it;
// without it the build ends with the pages on the completion step.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "gui/QtProcessRunner.h"
#include "gui/WizardFixture.h"
#include "output/Compilation.h"

namespace tessary::test {
namespace {

// The desktop program's process runner and a compiler folder for one test.
class CompilerTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    previousRunner_ = SetProcessRunner(&runner_);
  }
  void TearDown() override {
    SetProcessRunner(previousRunner_);
    FindHelpCompiler();  // the real compiler again for the tests that follow
  }
  gui::QtProcessRunner runner_;
  ProcessRunner* previousRunner_ = nullptr;
};

TEST_F(CompilerTest, TheWindowLivesWhileTheCompilerRunsAndCancelStopsIt) {
  // A compiler that says what it does, then takes its time.
  WriteFile(temp_ / "bin" / "chmcmd", "#!/bin/sh\necho 'Writing CHM Help.chm'\nexec sleep 60\n");
  fs::permissions(temp_ / "bin" / "chmcmd", fs::perms::owner_all);
  SetHelpCompilerFolder((temp_ / "bin").string());
  WriteEarlierOutput(temp_ / "out", "Help.chm", "an earlier build");

  WizardDialog w(host_, dialogs_);
  w.show();
  NewProjectWithLocations(w, "Help");
  Find<QRadioButton>(w, "chkAllFiles")->setChecked(true);
  bool sawCompiler = false;
  QTimer user;  // runs only while the window's event loop does
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* busy = Find<QProgressBar>(w, "prgFile");
    const QString activity = Find<QLabel>(w, "lblProcName")->text();
    if (sawCompiler || !busy->isVisible() || busy->maximum() != 0 || !activity.contains("Writing CHM")) return;
    sawCompiler = true;
    EXPECT_EQ(activity.toStdString(), "Help compiler: Writing CHM Help.chm");
    ASSERT_TRUE(Find<QPushButton>(w, "btnCancel")->isEnabled());
    host_.Answers = {MsgResult::Yes};  // stop the help compiler
    Click(w, "btnCancel");
  });
  user.start(20);
  Click(w, "btnFinish");
  user.stop();

  EXPECT_TRUE(sawCompiler) << "the event loop ran while the compiler did";
  ASSERT_FALSE(host_.Asked.empty());
  EXPECT_EQ(host_.Asked.back().Text,
            "Do you wish to stop the help compiler?  The pages stay, but no help file is written.");
  EXPECT_EQ(w.Step(), WizardStep::Processing);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(Find<QLabel>(w, "lblHeader")->text().left(33), "The help compiler was stopped: th");
  EXPECT_TRUE(Find<QPushButton>(w, "btnBack")->isEnabled());
  EXPECT_FALSE(fs::exists(temp_ / "out" / "Help.chm")) << "an older help file must not look current";
  EXPECT_TRUE(fs::exists(temp_ / "out" / "default.html")) << "the pages stay";
}

TEST_F(CompilerTest, WithoutTheCompilerTheBuildReachesTheCompletionStep) {
  SetHelpCompilerFolder("");
  WizardDialog w(host_, dialogs_);
  w.show();
  NewProjectWithLocations(w, "Help");
  Find<QRadioButton>(w, "chkAllFiles")->setChecked(true);
  Find<QCheckBox>(w, "chkCleanup")->setChecked(true);
  host_.Answers = {MsgResult::Yes};  // create the output folder
  Click(w, "btnFinish");
  EXPECT_EQ(w.Step(), WizardStep::Completion);
  ASSERT_EQ(host_.Asked.size(), 2u);
  EXPECT_EQ(host_.Asked[1].Title, "Compilation Error - Missing Help Compiler");
  EXPECT_NE(host_.Asked[1].Text.find(HelpCompilerInstallHint()), std::string::npos) << host_.Asked[1].Text;
  EXPECT_FALSE(fs::exists(temp_ / "out" / "Help.chm"));
  EXPECT_TRUE(fs::exists(temp_ / "out" / "default.html")) << "without a help file the pages are kept";
}

TEST_F(CompilerTest, AProgramThatCannotStartIsReportedAsSuch) {
  const ProcessResult run = runner_.RunAndWait({(temp_ / "no-such-program").string()}, "", {});
  EXPECT_FALSE(run.Started);
  EXPECT_NE(run.ErrorText.find("no-such-program"), std::string::npos);
  EXPECT_FALSE(runner_.StartDetached({(temp_ / "no-such-program").string()}).Started);
  const ProcessResult ran = runner_.RunAndWait({"sh", "-c", "echo done; exit 4"}, temp_.Path().string(), {});
  EXPECT_TRUE(ran.Started);
  EXPECT_EQ(ran.ExitStatus, 4);
  EXPECT_EQ(ran.Output, "done\n");
}

}  // namespace
}  // namespace tessary::test
