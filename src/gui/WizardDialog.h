#pragma once
// The wizard: five steps that lead a project from choosing it to the finished help file. Each
// step is a page class of its own; this window holds the header, the pages and the buttons,
// moves between the steps and starts the run. The project state, validation and the run live
// in the core (app/, run/).
#include <QDialog>
#include <string>

#include "app/Project.h"
#include "app/WizardRules.h"
#include "foundation/UserInterface.h"
#include "gui/CompletionPage.h"
#include "gui/FileDialogs.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace tessary::gui {

class IntroductionPage;
class OptionsPage;
class FilesPage;
class ProcessingPage;

class WizardDialog : public QDialog {
  Q_OBJECT

 public:
  // host answers every question; dialogs picks files. commandLine: an optional project file.
  WizardDialog(UserInterface& host, FileDialogs& dialogs, const std::string& commandLine = {},
               QWidget* parent = nullptr);
  ~WizardDialog() override;

  WizardStep Step() const { return step_; }
  int32_t HelpContext() const { return helpContext_; }
  bool RunActive() const { return driver_ != nullptr; }
  Project& CurrentProject() { return project_; }
  // The help topic a context opens ("" when the manual is not installed).
  static std::string HelpTopic(int32_t context);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  QWidget* BuildHeader();
  QWidget* BuildButtonBar();
  void ConnectPages();

  // Steps.
  void ShowStep();
  bool LeaveStep(bool forward);
  void ShowStepPanel();
  void GoTo(WizardStep step);
  void ShowOptionsTab();
  void UpdateButtons();
  void UpdateDefaultButton();
  void ClearFileSelection();

  // Buttons.
  void OnNext();
  void OnBack();
  void OnNew();
  void OnLoadPrevious();
  void OnBrowsePrevious();
  // A project file that could not be opened: the user stays where they are.
  void ReportProjectProblem(const std::string& problem);
  void OnFinish();
  void OnCompletionChoice(CompletionChoice choice);
  void CarryOutCompletionChoice();
  void OnBrowseSource();
  void OnBrowseOutput();
  void OnBrowseExternal();
  void OpenHelp();

  // Options and controls.
  void ShowOptions();
  void ReadOptions();
  void OnOptionEdited();
  void OnSourceFolderEdited();
  void OnMaskEdited();
  void FillFileTree();

  // The run.
  void StartRun();
  bool ValidateBeforeRun();
  void OnRunBusy(bool busy);
  void ShowRunStopped(const std::string& header);
  void AskToStopTheRun();

  UserInterface& host_;
  FileDialogs& dialogs_;
  Project project_;
  WizardStep step_ = WizardStep::Introduction;
  int32_t helpContext_ = StepHelpContext(WizardStep::Introduction);
  bool folderChanged_ = false;  // the source folder box changed since the options were validated
  RunDriver* driver_ = nullptr;

  QLabel* header_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  IntroductionPage* introduction_ = nullptr;
  OptionsPage* options_ = nullptr;
  FilesPage* files_ = nullptr;
  ProcessingPage* processing_ = nullptr;
  CompletionPage* completion_ = nullptr;
  QPushButton* helpButton_ = nullptr;
  QPushButton* newButton_ = nullptr;
  QPushButton* backButton_ = nullptr;
  QPushButton* nextButton_ = nullptr;
  QPushButton* finishButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};

}  // namespace tessary::gui
