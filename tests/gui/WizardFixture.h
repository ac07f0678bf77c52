#pragma once
// The wizard under test: its own program folder with the installed support files, settings in a
// temporary folder, a scripted host and scripted file dialogs, and helpers that act like a user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Project.h"
#include "foundation/ErrorHandler.h"
#include "gui/WizardDialog.h"
#include "support/TestSupport.h"

namespace tessary::test {

namespace fs = std::filesystem;
using gui::WizardDialog;

// A host whose Yield can act like a user clicking while a run goes on.
class GuiHost : public ScriptedHost {
 public:
  std::function<void(int)> OnYield;
  void Yield() override {
    ScriptedHost::Yield();
    if (OnYield) OnYield(Yields);
  }
};

class ScriptedDialogs : public gui::FileDialogs {
 public:
  std::optional<std::string> Next;
  std::vector<std::string> Titles;
  std::optional<std::string> OpenFile(QWidget*, const std::string& title, const std::string&,
                                      const std::string&) override {
    Titles.push_back(title);
    return Next;
  }
  std::optional<std::string> SaveFile(QWidget*, const std::string& title, const std::string&,
                                      const std::string&) override {
    Titles.push_back(title);
    return Next;
  }
  std::optional<std::string> ChooseFolder(QWidget*, const std::string& title, const std::string&) override {
    Titles.push_back(title);
    return Next;
  }
};

class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A support folder of its own with the installed support files; settings, recent projects
    // and log in the temp folder.
    program_ = temp_ / "program";
    fs::create_directories(program_);
    for (const auto& entry : fs::directory_iterator(TESSARY_BINARY_DIR)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() &&
          (name.rfind("template", 0) == 0 || name.rfind("Color", 0) == 0 || name == "stylesheet.css" ||
           name == "doc.js" || name == "site.js" || name == "site.css"))
        fs::copy_file(entry.path(), program_ / name);
    }
    support_.emplace(program_);
    env_.Set("TESSARY_HOME", program_.string());
    env_.IsolateUserFolders(temp_.Path());
    SetLogFilePath((program_ / "tessary.log").string());
    WriteFile(temp_ / "src" / "orders.sql",
              "CREATE PROCEDURE dbo.GetOrder @id int AS SELECT id, total FROM dbo.Orders WHERE id = @id\r\nGO\r\n");
    WriteFile(temp_ / "src" / "sub" / "lines.sql",
              "CREATE PROCEDURE dbo.GetLines AS SELECT * FROM dbo.Lines\r\nGO\r\n");
    WriteFile(temp_ / "src" / "notes.txt", "not sql");
  }

  template <typename W>
  W* Find(WizardDialog& w, const char* name) {
    auto* widget = w.findChild<W*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  void Click(WizardDialog& w, const char* button) { QTest::mouseClick(Find<QPushButton>(w, button), Qt::LeftButton); }
  void Type(WizardDialog& w, const char* box, const std::string& text) {
    auto* e = Find<QLineEdit>(w, box);
    e->clear();
    QTest::keyClicks(e, QString::fromStdString(text));
  }
  // From the first step to the options step with the locations filled in.
  void NewProjectWithLocations(WizardDialog& w, const std::string& name) {
    Click(w, "btnNew");
    Find<QRadioButton>(w, "chkSourceDir")->setChecked(true);  // whatever the last project used
    Type(w, "edtDirectory", (temp_ / "src").string());
    Type(w, "edtOutputDirectory", (temp_ / "out").string());
    Type(w, "edtFileName", name);
    Find<QCheckBox>(w, "chkSQL")->setChecked(true);
    Find<QCheckBox>(w, "chkRecurse")->setChecked(true);
  }

  // A project saved as the wizard's completion saves it: its settings become the user's last
  // ones, it is remembered, and its file names the files read.
  fs::path SaveProjectOfSources(const std::string& name) {
    Project p;
    p.Options.LoadDirectory = (temp_ / "src").string();
    p.Options.SaveDirectory = (temp_ / "out").string();
    p.Options.Project = name;
    p.Options.SQL = true;
    p.ReadLocationBoxes();
    p.RecordProcessedFiles({"orders.sql", "sub/lines.sql"});
    p.SaveProject();
    return p.ProjectFilePath;
  }

  // Runs the event loop as the program does after start; true when a way out ended it (the
  // last window closed), false when the program would have gone on running.
  static bool ProgramEndsAfter(const std::function<void()>& action) {
    QTimer::singleShot(0, action);
    QTimer hang;  // stops a loop that nothing ends, so the test fails instead of hanging
    hang.setSingleShot(true);
    QObject::connect(&hang, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    hang.start(30000);
    return QApplication::exec() == 0;
  }

  TempDir temp_;
  ScopedEnvironment env_;
  fs::path program_;
  std::optional<SupportFolderOverride> support_;
  GuiHost host_;
  ScriptedDialogs dialogs_;
};

}  // namespace tessary::test
