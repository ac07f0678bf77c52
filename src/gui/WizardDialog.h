#pragma once
// The wizard: five steps that lead a project from choosing it to the finished help file. The
// project state, validation and the run live in the core (app/, run/); this class binds the
// controls to them and shows the run's progress.
#include <QDialog>
#include <functional>
#include <optional>

#include "app/Project.h"
#include "app/WizardRules.h"
#include "foundation/UserInterface.h"
#include "run/RunDriver.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessary::gui {

// File dialogs, so tests can answer them.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Returns the chosen path, or nothing when the user cancelled.
  virtual std::optional<std::string> OpenFile(QWidget* parent, const std::string& title, const std::string& filter,
                                              const std::string& startFolder) = 0;
  virtual std::optional<std::string> SaveFile(QWidget* parent, const std::string& title, const std::string& filter,
                                              const std::string& startPath) = 0;
};

class NativeFileDialogs : public FileDialogs {
 public:
  std::optional<std::string> OpenFile(QWidget* parent, const std::string& title, const std::string& filter,
                                      const std::string& startFolder) override;
  std::optional<std::string> SaveFile(QWidget* parent, const std::string& title, const std::string& filter,
                                      const std::string& startPath) override;
};

class WizardDialog : public QDialog, private RunObserver {
  Q_OBJECT

 public:
  // host answers every question; dialogs picks files. commandLine: an optional project file.
  WizardDialog(UserInterface& host, FileDialogs& dialogs, const std::string& commandLine = {},
               QWidget* parent = nullptr);
  ~WizardDialog() override;

  int32_t Step() const { return step_; }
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
  // Building the window.
  void BuildHeader();
  QWidget* BuildIntroductionPanel();
  QWidget* BuildOptionsPanel();
  QWidget* BuildLocationsTab();
  QWidget* BuildProjectOptionsTab();
  QWidget* BuildFileTypesTab();
  QWidget* BuildObjectsTab();
  QWidget* BuildFilesPanel();
  QWidget* BuildProcessingPanel();
  QWidget* BuildCompletionPanel();
  void BuildButtons();
  void ConnectOptionControls();

  // Steps.
  void ShowStep();
  bool LeaveStep(bool forward);
  void ShowStepPanel();
  void GoTo(int32_t step);
  void ShowOptionsTab();
  void UpdateButtons();
  void EnableSourceControls(bool on);
  void ClearFileSelection();
  void SetHelpContext(int32_t context);

  // Buttons.
  void OnNext();
  void OnBack();
  void OnNew();
  void OnLoadPrevious();
  void OnBrowsePrevious();
  void OnFinish();
  void OnCompletionChoice();
  void OnBrowseSource();
  void OnBrowseOutput();
  void OnBrowseExternal();
  void OpenHelp();

  // Options <-> controls.
  void OptionsToControls();
  void ControlsToOptions();
  void OnSourceFolderEdited();
  void OnMaskChanged();
  void FillRecentProjects();

  // The file tree.
  void FillFileTree();
  void SyncTreeFromModel();
  void OnTreeItemChanged(QTreeWidgetItem* item, int column);

  // The run.
  void StartRun();
  bool ValidateBeforeRun();
  void OutputSummary(const std::string& text) override;
  void Header(const std::string& text) override;
  void Activity(const std::string& text) override;
  void InputSource(const std::string& text) override;
  void OverallProgress(int32_t percent) override;
  void OverallProgressFrame(bool visible) override;
  void FileProgress(int32_t percent) override;
  void FileProgressFrame(bool visible) override;
  void FinishEstimate(const std::string& text) override;
  void Busy(bool busy) override;
  void CancelEnabled(bool enabled) override;

  UserInterface& host_;
  FileDialogs& dialogs_;
  Project project_;
  int32_t step_ = kFirstStep;
  int32_t helpContext_ = 1000;
  bool folderChanged_ = false;
  bool unload_ = true;
  bool syncing_ = false;  // controls are being set from the model: their signals change nothing
  RunDriver* driver_ = nullptr;

  QLabel* lblHeader_ = nullptr;
  QStackedWidget* panels_ = nullptr;
  QPushButton* btnBack_ = nullptr;
  QPushButton* btnNext_ = nullptr;
  QPushButton* btnFinish_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  QPushButton* btnNew_ = nullptr;
  QPushButton* btnHelp_ = nullptr;

  QComboBox* edtPreviousProjects_ = nullptr;

  QTabWidget* tabs_ = nullptr;
  QRadioButton* chkSourceDir_ = nullptr;
  QRadioButton* chkExternal_ = nullptr;
  QLabel* lblDirectory_ = nullptr;
  QLineEdit* edtDirectory_ = nullptr;
  QPushButton* btnBrowseSource_ = nullptr;
  QLabel* lblExternal_ = nullptr;
  QLineEdit* edtExternalFileList_ = nullptr;
  QPushButton* btnBrowseExternal_ = nullptr;
  QLineEdit* edtOutputDirectory_ = nullptr;
  QLineEdit* edtFileName_ = nullptr;

  QCheckBox* chkLaunch_ = nullptr;
  QCheckBox* chkCleanup_ = nullptr;
  QCheckBox* chkAnyUser_ = nullptr;
  QCheckBox* chkModern_ = nullptr;
  QCheckBox* chkOverride_ = nullptr;
  QCheckBox* chkCaseSensitive_ = nullptr;
  QComboBox* edtSpaces_ = nullptr;
  QCheckBox* chkSource_ = nullptr;
  QCheckBox* chkShowSource_ = nullptr;
  QCheckBox* chkColorCode_ = nullptr;

  QGroupBox* frmFileTypes_ = nullptr;
  QGroupBox* frmSelection_ = nullptr;
  QCheckBox* chkSQL_ = nullptr;
  QCheckBox* chkSP_ = nullptr;
  QCheckBox* chkSSQ_ = nullptr;
  QCheckBox* chkTSQ_ = nullptr;
  QCheckBox* chkTXT_ = nullptr;
  QCheckBox* chkDB_ = nullptr;
  QCheckBox* chkQuery_ = nullptr;
  QLineEdit* edtExtension_ = nullptr;
  QCheckBox* chkRecurse_ = nullptr;
  QRadioButton* chkAllFiles_ = nullptr;
  QRadioButton* chkSelectFiles_ = nullptr;

  QCheckBox* chkRaiseError_ = nullptr;
  QCheckBox* chkExtendedProperties_ = nullptr;

  QTreeWidget* tvwFiles_ = nullptr;

  QLabel* lblOutput_ = nullptr;
  QLabel* lblInput_ = nullptr;
  QLabel* lblFinishTime_ = nullptr;
  QFrame* frmOverall_ = nullptr;
  QProgressBar* prgOverall_ = nullptr;
  QLabel* lblProcName_ = nullptr;
  QFrame* frmFile_ = nullptr;
  QProgressBar* prgFile_ = nullptr;

  QRadioButton* btnExit_ = nullptr;
  QRadioButton* btnRestart_ = nullptr;
  QRadioButton* btnReload_ = nullptr;
  QRadioButton* btnRerun_ = nullptr;
};

}  // namespace tessary::gui
