// Every way out of the wizard ends the program, and leaving the first step saves nothing.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include "app/ComponentCheck.h"
#include "gui/ComponentCheckDialog.h"
#include "gui/WizardFixture.h"

namespace tessary::test {
namespace {

// Each way is tried on a fresh dialog on the first step; ProgramEndsAfter runs the real event
// loop, so a way that leaves the application running counts as false instead of passing.
TEST_F(WizardTest, EveryWayOutOfTheFirstStepEndsTheProgramAndKeepsTheProjectFile) {
  const fs::path projectFile = SaveProjectOfSources("Sales.chm");
  const std::string before = ReadFile(projectFile);
  struct Way {
    const char* name;
    std::function<void(WizardDialog&)> leave;
  };
  const Way ways[] = {
      {"Cancel", [this](WizardDialog& w) { Click(w, "btnCancel"); }},
      {"Escape", [](WizardDialog& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
      {"close box", [](WizardDialog& w) { w.windowHandle()->close(); }},
  };
  for (const auto& way : ways) {
    WizardDialog w(host_, dialogs_);
    w.show();
    ASSERT_EQ(w.Step(), WizardStep::Introduction) << way.name;
    EXPECT_TRUE(ProgramEndsAfter([&] { way.leave(w); })) << way.name;
    EXPECT_FALSE(w.isVisible()) << way.name;
    EXPECT_EQ(ReadFile(projectFile), before) << way.name << ": the project file is kept byte for byte";
  }
  // Nothing may be asked on any way out; the streamed front() is evaluated only when the
  // expectation fails, which is when Asked is not empty.
  EXPECT_TRUE(host_.Asked.empty()) << host_.Asked.front().Text;
}

TEST_F(WizardTest, EveryWayOutAfterFinishEndsTheProgram) {
  WriteFile(temp_ / "empty-list.txt", "-- nothing to read\r\n");
  struct Way {
    const char* name;
    std::function<void(WizardDialog&)> leave;
  };
  // Three endings after Finish: Close on the completion step, Cancel when the external list names
  // no file, and an abort on the first yield of a run.
  const Way ways[] = {
      {"Exit Tessary, then Close",
       [this](WizardDialog& w) {
         NewProjectWithLocations(w, "Help");
         Find<QRadioButton>(w, "chkAllFiles")->setChecked(true);
         host_.Answers = {MsgResult::Yes};  // create the output folder
         Click(w, "btnFinish");
         ASSERT_EQ(w.Step(), WizardStep::Completion);
         Click(w, "btnFinish");  // "Exit Tessary" is chosen; Finish reads "Close"
       }},
      {"No files to process, then Cancel",
       [this](WizardDialog& w) {
         NewProjectWithLocations(w, "Help");
         Find<QRadioButton>(w, "chkExternal")->setChecked(true);
         Type(w, "edtExternalFileList", (temp_ / "empty-list.txt").string());
         // The list file names no file to read, so the wizard asks about it after the folder
         // question; Cancel on that question must end the program.
         host_.Answers = {MsgResult::Yes, MsgResult::Cancel};  // create the output folder; no files: Cancel
         Click(w, "btnFinish");
       }},
      {"abort while reading",
       [this](WizardDialog& w) {
         NewProjectWithLocations(w, "Help");
         Find<QRadioButton>(w, "chkAllFiles")->setChecked(true);
         // asked is a mutable copy held by the lambda, so the close is attempted only on the first
         // yield of an active run.
         host_.OnYield = [this, &w, asked = false](int) mutable {
           if (!w.RunActive() || asked) return;
           asked = true;
           host_.Answers = {MsgResult::Yes, MsgResult::OK};  // abort, then the notice
           w.close();
         };
         host_.Answers = {MsgResult::Yes};
         Click(w, "btnFinish");
       }},
  };
  for (const auto& way : ways) {
    // Each way starts with no output folder, so the first Yes always answers the create question,
    // and with no hook left over from the abort way.
    fs::remove_all(temp_ / "out");
    host_.OnYield = nullptr;
    WizardDialog w(host_, dialogs_);
    w.show();
    EXPECT_TRUE(ProgramEndsAfter([&] { way.leave(w); })) << way.name;
    EXPECT_FALSE(w.isVisible()) << way.name;
  }
}

TEST_F(WizardTest, CancelOnTheComponentCheckEndsTheProgram) {
  ComponentProbes probes;
  // With no program found and no compiler folder, Start returns true so the check form is shown;
  // Cancel on it must end the event loop.
  probes.FindProgram = [](const std::string&) { return std::string(); };  // nothing on PATH
  probes.WindowSystem = [] { return true; };
  probes.HelpCompilerFolder = [] { return std::string(); };
  probes.MissingSupportFiles = [] { return std::vector<std::string>{}; };
  ComponentCheck check(probes);
  gui::ComponentCheckDialog form(check, host_, [] {});
  ASSERT_TRUE(form.Start());
  form.show();
  EXPECT_TRUE(ProgramEndsAfter([&] { QTest::mouseClick(form.findChild<QPushButton*>("btnCancel"), Qt::LeftButton); }));
}

}  // namespace
}  // namespace tessary::test
