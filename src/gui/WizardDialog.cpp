/*
 * The wizard window is a header band, a stack of five step pages and a button bar, and step_
 * decides which page, header, help context and buttons show. Every move between steps goes through
 * LeaveStep, which validates or gathers what the step leaves behind, and then GoTo, which sets the
 * step and redraws through ShowStep and ShowStepPanel. UpdateButtons recomputes Next, Finish and
 * the default button after each edit. A run starts from Finish and lives inside StartRun while
 * driver_ points at it, so closing and Escape can ask to stop it.
 */
#include "gui/WizardDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "app/ComponentCheck.h"
#include "foundation/ErrorHandler.h"
#include "foundation/FileLocations.h"
#include "foundation/ProcessRunner.h"
#include "foundation/VbText.h"
#include "gui/FilesPage.h"
#include "gui/IntroductionPage.h"
#include "gui/NamedWidgets.h"
#include "gui/OptionsPage.h"
#include "gui/ProcessingPage.h"
#include "gui/QtText.h"

namespace tessary::gui {

namespace fs = std::filesystem;

namespace {

// A line between the header, the page and the buttons, drawn in the palette's colours.
QFrame* Separator() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

// ---------------------------------------------------------------- construction

WizardDialog::WizardDialog(UserInterface& host, FileDialogs& dialogs, const std::string& commandLine, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      host_(host),
      dialogs_(dialogs) {
  setObjectName("Wizard");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(BuildHeader());
  layout->addWidget(Separator());
  introduction_ = new IntroductionPage;
  options_ = new OptionsPage;
  files_ = new FilesPage;
  processing_ = new ProcessingPage;
  completion_ = new CompletionPage;
  pages_ = new QStackedWidget;
  // In step order: the page of a step is at its number less one.
  for (QWidget* page : std::initializer_list<QWidget*>{introduction_, options_, files_, processing_, completion_})
    pages_->addWidget(page);
  auto* body = new QWidget;
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(16, 12, 16, 8);
  bodyLayout->addWidget(pages_);
  layout->addWidget(body, 1);
  layout->addWidget(Separator());
  layout->addWidget(BuildButtonBar());
  ConnectPages();
  // The window may grow (larger fonts, long paths) but not shrink below what its layout needs.
  setMinimumSize(minimumSizeHint());
  // The first size is the layout's own, raised to at least 660 by 500 pixels.
  resize(sizeHint().expandedTo(QSize(660, 500)));

  try {
    LoadErrorLevel();
    // The startup settings load first, so a project named on the command line is opened over them.
    project_.LoadStartupSettings();
    const std::string projectPath = ProjectPathFromCommandLine(commandLine);
    const std::string problem = projectPath.empty() ? "" : project_.OpenProjectFile(projectPath);
    const bool opened = !projectPath.empty() && problem.empty();
    // A project opened from the command line skips the first step. Leaving Introduction forward
    // selects the Locations tab, and the wizard then starts on Options.
    if (opened && LeaveStep(true)) step_ = WizardStep::Options;
    // A project of its own keeps its options, whatever its source folder.
    if (!opened && project_.Options.LoadDirectory.empty()) project_.InitializeSettings();
    project_.LoadRecentProjects();
    introduction_->ShowRecentProjects(project_.RecentProjects);
    ShowOptions();
    ShowStep();
    // A project that failed to open is reported only after the pages are filled, and the wizard
    // stays on the first step.
    if (!problem.empty()) ReportProjectProblem(problem);
  } catch (...) {
    // Any failure while loading is logged and shown with its description. It is then rethrown, so
    // the dialog's construction fails.
    const TessaryError e = CurrentError();
    WriteLog("Wizard::Form_Load::" + e.Description, LogAlways);
    host_.Message(
        std::string("Tessary encountered an internal processing error.\r\n\r\nPlease contact Morvane technical "
                    "support (") +
            kSupportAddress + ") with the following details: \r\n\r\n" + e.Description + "\r\n\r\n",
        "Tessary", MsgButtons::OK, MsgIcon::Critical);
    throw;
  }
}

WizardDialog::~WizardDialog() = default;

QWidget* WizardDialog::BuildHeader() {
  // The band takes the colours of a text field from the desktop's palette, light or dark.
  auto* band = Named<QFrame>("HeaderBand");
  band->setAutoFillBackground(true);
  band->setBackgroundRole(QPalette::Base);
  auto* layout = new QHBoxLayout(band);
  layout->setContentsMargins(18, 14, 18, 14);
  header_ = Named<QLabel>("lblHeader");
  header_->setForegroundRole(QPalette::Text);
  header_->setWordWrap(true);
  header_->setMinimumHeight(44);
  QFont font = header_->font();
  // The header text is 1.5 points larger than the dialog's font.
  font.setPointSizeF(font.pointSizeF() + 1.5);
  header_->setFont(font);
  layout->addWidget(header_, 1);
  return band;
}

QWidget* WizardDialog::BuildButtonBar() {
  auto* bar = Named<QWidget>("ButtonBar");
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(16, 10, 16, 12);
  helpButton_ = Button("btnHelp", "?", "Press for help");
  helpButton_->setFixedWidth(32);
  newButton_ = Button("btnNew", "New", "Create a new project");
  backButton_ = Button("btnBack", "<< Back", "Return to the previous step");
  nextButton_ = Button("btnNext", "Next >>", "Go to the next step");
  finishButton_ = Button("btnFinish", "Finish", "");
  // Finish starts disabled, and UpdateButtons enables it once the step allows.
  finishButton_->setEnabled(false);
  cancelButton_ = Button("btnCancel", "Cancel", "Abort processing");
  layout->addWidget(helpButton_);
  layout->addWidget(newButton_);
  layout->addStretch(1);
  for (auto* button : {backButton_, nextButton_, finishButton_, cancelButton_}) layout->addWidget(button);
  connect(nextButton_, &QPushButton::clicked, this, &WizardDialog::OnNext);
  connect(backButton_, &QPushButton::clicked, this, &WizardDialog::OnBack);
  connect(newButton_, &QPushButton::clicked, this, &WizardDialog::OnNew);
  connect(finishButton_, &QPushButton::clicked, this, &WizardDialog::OnFinish);
  // Cancel only asks the window to close. closeEvent then decides whether that stops a run, saves
  // the project or ends the session.
  connect(cancelButton_, &QPushButton::clicked, this, &WizardDialog::close);
  connect(helpButton_, &QPushButton::clicked, this, &WizardDialog::OpenHelp);
  return bar;
}

void WizardDialog::ConnectPages() {
  connect(introduction_, &IntroductionPage::LoadRequested, this, &WizardDialog::OnLoadPrevious);
  connect(introduction_, &IntroductionPage::BrowseRequested, this, &WizardDialog::OnBrowsePrevious);
  // Tab changes update the header and help context only on the Options step. Otherwise SelectTab,
  // called while another step shows, would overwrite that step's header.
  connect(options_, &QTabWidget::currentChanged, this, [this] {
    if (step_ == WizardStep::Options) ShowOptionsTab();
  });
  connect(options_, &OptionsPage::OptionEdited, this, &WizardDialog::OnOptionEdited);
  connect(options_, &OptionsPage::SourceFolderEdited, this, &WizardDialog::OnSourceFolderEdited);
  connect(options_, &OptionsPage::MaskEdited, this, &WizardDialog::OnMaskEdited);
  connect(options_, &OptionsPage::BrowseSourceRequested, this, &WizardDialog::OnBrowseSource);
  connect(options_, &OptionsPage::BrowseOutputRequested, this, &WizardDialog::OnBrowseOutput);
  connect(options_, &OptionsPage::BrowseExternalRequested, this, &WizardDialog::OnBrowseExternal);
  connect(files_, &FilesPage::TicksChanged, this, &WizardDialog::UpdateButtons);
  // The run writes the header directly, and Cancel's state follows the run's CancelEnabled calls.
  connect(processing_, &ProcessingPage::HeaderChanged, header_, &QLabel::setText);
  connect(processing_, &ProcessingPage::BusyChanged, this, &WizardDialog::OnRunBusy);
  connect(processing_, &ProcessingPage::CancelAllowed, cancelButton_, &QPushButton::setEnabled);
  connect(completion_, &CompletionPage::ChoiceChanged, this, &WizardDialog::OnCompletionChoice);
}

// ---------------------------------------------------------------- options and controls

void WizardDialog::ShowOptions() { options_->ShowOptions(project_.Options, project_.AnyUserAllowed); }

// Copies every control back into project_.Options. Each edit handler starts here, so the checks
// that follow see the page's current values.
void WizardDialog::ReadOptions() { options_->ReadOptions(project_.Options); }

void WizardDialog::OnOptionEdited() {
  ReadOptions();
  UpdateButtons();
}

void WizardDialog::OnSourceFolderEdited() {
  ReadOptions();
  // Only a real change of folder, ignoring surrounding spaces, drops the file selection: " /data "
  // against /data keeps it. folderChanged_ stays set and is handed to ValidateOptions when Options
  // is left forward.
  if (vb::Trim(project_.Options.LoadDirectory) != project_.SourceFolder) {
    ClearFileSelection();
    folderChanged_ = true;
  }
  UpdateButtons();
}

void WizardDialog::OnMaskEdited() {
  // A new file type or sub-folder setting changes which files match. The tree and ticks are
  // therefore dropped and rebuilt when the Files step shows again.
  ReadOptions();
  ClearFileSelection();
}

void WizardDialog::ClearFileSelection() {
  project_.ClearFileSelection();
  files_->ClearTree();
  UpdateButtons();
}

// ---------------------------------------------------------------- steps

void WizardDialog::UpdateButtons() {
  // Next depends on the options alone. Finish is always on at the last step, and elsewhere it
  // depends on the options and on how many files are collected and ticked.
  nextButton_->setEnabled(NextEnabled(step_, project_.Options));
  finishButton_->setEnabled(
      step_ == WizardStep::Completion ||
      FinishEnabled(step_, project_.Options, project_.ProjectFiles.Count(), project_.Selection.TickedFileCount()));
  // An empty hint from LocationsHint hides the hint label.
  options_->ShowLocationsHint(LocationsHint(project_.Options));
  UpdateDefaultButton();
}

// Enter presses the button that moves on: "Next >>", else "Finish"; on the first step "Load",
// else "New".
void WizardDialog::UpdateDefaultButton() {
  QPushButton* moveOn = nullptr;
  // On the first step Load is the default when it is enabled, otherwise New. Elsewhere a hidden or
  // disabled Next gives way to Finish, and with neither enabled no button is the default.
  if (step_ == WizardStep::Introduction)
    moveOn = introduction_->LoadButton()->isEnabled() ? introduction_->LoadButton() : newButton_;
  else if (!nextButton_->isHidden() && nextButton_->isEnabled())
    moveOn = nextButton_;
  else if (finishButton_->isEnabled())
    moveOn = finishButton_;
  for (QPushButton* button : {introduction_->LoadButton(), newButton_, nextButton_, finishButton_})
    button->setDefault(button == moveOn);
}

void WizardDialog::ShowStep() {
  backButton_->setEnabled(BackEnabled(step_));
  UpdateButtons();
  // On the Options step the header belongs to the current tab rather than to the step.
  header_->setText(Q(step_ == WizardStep::Options ? OptionsTabHeader(options_->CurrentTab()) : StepHeader(step_)));
  setWindowTitle(Q(WizardCaption(step_)));
  ShowStepPanel();
  UpdateDefaultButton();
}

void WizardDialog::ShowStepPanel() {
  // This relies on the pages being added in step order: step 3 (Files) shows page index 2.
  pages_->setCurrentIndex(StepNumber(step_) - 1);
  helpContext_ = StepHelpContext(step_);
  // New and Next share the same place in the bar. New shows only on the first step and Next on
  // every other step.
  newButton_->setVisible(step_ == WizardStep::Introduction);
  nextButton_->setVisible(step_ != WizardStep::Introduction);
  switch (step_) {
    case WizardStep::Introduction:
      break;
    case WizardStep::Options:
      ShowOptionsTab();
      // Focus goes to Next only when the options already allow moving on.
      if (nextButton_->isEnabled()) nextButton_->setFocus();
      break;
    case WizardStep::Files:
      // The tree is rebuilt from the location boxes each time this step shows, and Finish is then
      // re-evaluated against the new ticks.
      project_.ReadLocationBoxes();
      FillFileTree();
      UpdateButtons();
      // With nothing ticked the user must tick files first, so focus goes to the tree. With every
      // node ticked, focus goes to Finish. In between, focus stays where it is.
      if (project_.Selection.TickedFileCount() == 0)
        files_->FocusTree();
      else if (project_.Selection.TickedFileCount() == project_.Selection.NodeCount())
        finishButton_->setFocus();
      break;
    case WizardStep::Processing:
      project_.ReadLocationBoxes();
      // Files are collected again before the summary shows, so Finish reflects what would actually
      // run.
      project_.CollectFiles();
      UpdateButtons();
      processing_->ShowProject(project_.OutputFileName, project_.OutputFolder, project_.SourceFolder);
      if (finishButton_->isEnabled()) finishButton_->setFocus();
      break;
    case WizardStep::Completion:
      completion_->Reset();
      // On the last step Finish reads Close and Cancel is off. OnCompletionChoice changes both
      // when another choice is picked.
      cancelButton_->setEnabled(false);
      finishButton_->setText("Close");
      finishButton_->setToolTip("Exit Tessary");
      finishButton_->setFocus();
      QApplication::beep();
      break;
  }
  // Cancel is on for the three middle steps. The first step leaves it as it was, and the last step
  // turns it off above.
  if (step_ != WizardStep::Introduction && step_ != WizardStep::Completion) cancelButton_->setEnabled(true);
}

// Returns false to keep the wizard on the current step. Going forward from Options, the options
// are read and validated. The trimmed or completed locations are written back to the boxes whether
// or not they pass. A failure disables Next and puts the focus in the box the validation names.
bool WizardDialog::LeaveStep(bool forward) {
  switch (step_) {
    case WizardStep::Introduction:
      // A step into Options always starts on the Locations tab.
      if (forward) options_->SelectTab(OptionsTab::Locations);
      break;
    case WizardStep::Options:
      if (forward) {
        ReadOptions();
        const OptionsValidation validation = ValidateOptions(project_, folderChanged_, host_);
        options_->ShowLocations(project_.Options);
        if (!validation.Passed) {
          nextButton_->setEnabled(false);
          options_->FocusBox(validation.Focus);
          return false;
        }
      }
      break;
    case WizardStep::Files:
      // Leaving Files in either direction keeps the ticked files for the run.
      project_.CollectTickedFiles();
      break;
    case WizardStep::Processing:
      // Leaving Processing in either direction turns Back on and Finish off, until the next step
      // sets them again.
      backButton_->setEnabled(true);
      finishButton_->setEnabled(false);
      break;
    case WizardStep::Completion:
      // No step follows the last one, so Next and Back do nothing there. Finish handles its
      // choices instead.
      return false;
  }
  helpContext_ = StepHelpContext(step_);
  return true;
}

void WizardDialog::GoTo(WizardStep step) {
  step_ = step;
  // Each step change resets Finish's caption, which the last step renames to Close or Continue.
  finishButton_->setText("Finish");
  ShowStep();
}

void WizardDialog::ShowOptionsTab() {
  const OptionsTab tab = options_->CurrentTab();
  header_->setText(Q(OptionsTabHeader(tab)));
  helpContext_ = OptionsTabHelpContext(tab);
}

// ---------------------------------------------------------------- buttons

void WizardDialog::OnNext() {
  if (LeaveStep(true)) GoTo(StepAfter(step_));
}

void WizardDialog::OnBack() {
  // StepBefore also takes the options, so the step Back returns to depends on them.
  if (LeaveStep(false)) GoTo(StepBefore(step_, project_.Options));
}

void WizardDialog::OnNew() {
  // Leaving the first step forward selects the Locations tab. The project is then emptied of its
  // name, output file name, folders, external list and project file path, so none of the last
  // project carries over.
  if (!LeaveStep(true)) return;
  project_.InitializeSettings();
  project_.ClearFileSelection();
  project_.Options.Project.clear();
  project_.OutputFileName.clear();
  project_.Options.LoadDirectory.clear();
  project_.Options.ExternalFileList.clear();
  project_.ProjectFilePath.clear();
  ShowOptions();
  ClearFileSelection();
  GoTo(StepAfter(step_));
}

void WizardDialog::OnLoadPrevious() {
  const std::string problem = project_.LoadRecentProject(introduction_->ChosenProject());
  // A recent project that fails to load is reported, and the wizard stays on the first step.
  if (!problem.empty()) return ReportProjectProblem(problem);
  ShowOptions();
  if (LeaveStep(true)) GoTo(StepAfter(step_));
}

void WizardDialog::OnBrowsePrevious() {
  const auto chosen =
      dialogs_.OpenFile(this, "Select project file", "Tessary Project Files (*.Tessary)", StartFolder(""));
  if (!chosen) return;
  // The chosen file always gets the .Tessary extension: both a/b.txt and a/b open a/b.Tessary.
  const std::string problem = project_.OpenProjectFile(fs::path(*chosen).replace_extension("Tessary").string());
  if (!problem.empty()) return ReportProjectProblem(problem);
  ShowOptions();
  if (LeaveStep(true)) GoTo(StepAfter(step_));
}

void WizardDialog::ReportProjectProblem(const std::string& problem) {
  host_.Message(problem, "Tessary", MsgButtons::OK, MsgIcon::Exclamation);
}

void WizardDialog::OnBrowseSource() {
  const auto chosen =
      dialogs_.ChooseFolder(this, "Select input directory", StartFolder(ExpandHome(project_.Options.LoadDirectory)));
  if (!chosen) return;  // cancelling changes nothing
  options_->ShowSourceFolder(*chosen);
  OnSourceFolderEdited();
  // With every location box filled, focus moves to Next, or to Finish when Next is off.
  if (options_->LocationBoxesFilled()) (nextButton_->isEnabled() ? nextButton_ : finishButton_)->setFocus();
}

void WizardDialog::OnBrowseOutput() {
  const auto chosen = dialogs_.SaveFile(
      this, "Select output directory", "Help Files (*.chm)",
      (fs::path(StartFolder(ExpandHome(project_.Options.SaveDirectory))) / project_.Options.Project).string());
  // Only an answer that contains a folder separator is split into folder and file name:
  // /out/help.chm gives /out and help.chm. The buttons are recomputed either way.
  if (chosen && chosen->find('/') != std::string::npos) {
    const fs::path path(*chosen);
    options_->ShowOutputLocation(path.parent_path().string(), path.filename().string());
    ReadOptions();
  }
  UpdateButtons();
}

void WizardDialog::OnBrowseExternal() {
  const std::string current = project_.Options.ExternalFileList;
  const auto chosen =
      dialogs_.OpenFile(this, "Select a file containing a list of SQL files to process", "All files (*)",
                        StartFolder(fs::path(ExpandHome(current)).parent_path().string()));
  if (chosen) options_->EnterExternalList(*chosen);
}

void WizardDialog::OnCompletionChoice(CompletionChoice choice) {
  // Choices count only on the last step, and signals that arrive on any other step are ignored.
  if (step_ != WizardStep::Completion) return;
  if (choice == CompletionChoice::Exit) {
    finishButton_->setText("Close");
    finishButton_->setToolTip("Exit Tessary");
    cancelButton_->setEnabled(false);
    return;
  }
  finishButton_->setText("Continue");
  cancelButton_->setEnabled(true);
  finishButton_->setToolTip(choice == CompletionChoice::OtherProject    ? "Select a different project and continue"
                            : choice == CompletionChoice::ChangeOptions ? "Reload the project and change options"
                                                                        : "Rerun the project with the same options");
}

void WizardDialog::OnFinish() {
  // On the last step Finish carries out the chosen action. Elsewhere it validates, moves to
  // Processing if needed and starts the run.
  if (step_ == WizardStep::Completion) return CarryOutCompletionChoice();
  if (!ValidateBeforeRun()) return;
  if (step_ != WizardStep::Processing) GoTo(WizardStep::Processing);
  StartRun();
}

void WizardDialog::CarryOutCompletionChoice() {
  ReadOptions();
  // The project is saved and the recent list refreshed before any choice is carried out, Exit
  // included.
  project_.SaveProject();
  introduction_->ShowRecentProjects(project_.RecentProjects);
  finishButton_->setText("Finish");
  switch (completion_->Choice()) {
    case CompletionChoice::Exit:
      close();
      break;
    case CompletionChoice::Rerun:
      GoTo(WizardStep::Processing);
      StartRun();
      break;
    case CompletionChoice::ChangeOptions:
      GoTo(WizardStep::Options);
      break;
    case CompletionChoice::OtherProject:
      // Another project starts from fresh settings on the first step, with no files selected.
      project_.InitializeSettings();
      project_.ClearFileSelection();
      ShowOptions();
      ClearFileSelection();
      GoTo(WizardStep::Introduction);
      break;
  }
}

bool WizardDialog::ValidateBeforeRun() {
  ReadOptions();
  // With an external list, only the list and the output location are checked, from whatever step
  // Finish was pressed on. Otherwise the check runs only on the Options step, through the same
  // LeaveStep validation that Next uses.
  if (project_.Options.ExternalList) {
    if (!ValidateExternalFileList(project_.Options, host_)) {
      GoTo(WizardStep::Options);
      options_->FocusExternalList();
      return false;
    }
    const OptionsValidation output = ValidateOutput(project_.Options, host_);
    // The completed output locations show in the boxes whether or not they pass.
    options_->ShowLocations(project_.Options);
    if (output.Passed) return true;
    GoTo(WizardStep::Options);
    options_->FocusBox(output.Focus);
    return false;
  }
  if (step_ != WizardStep::Options) return true;
  return LeaveStep(true);
}

void WizardDialog::OpenHelp() {
  const std::string topic = HelpTopic(helpContext_);
  // An empty topic means neither the step's page nor the compiled help file was found.
  if (topic.empty()) {
    host_.Message("The help file Tessary.chm is not installed in " + (SupportFolder() / "Manual").string() + ".",
                  "Tessary", MsgButtons::OK, MsgIcon::Information);
    return;
  }
  // The viewer is started detached, with the topic as its one argument, and the window does not
  // wait for it.
  const ProcessResult started = CurrentProcessRunner().StartDetached({HelpViewerProgram(), topic});
  if (!started.Started)
    host_.Message("The help viewer could not be started (" + started.ErrorText + ").\r\n\r\nThe help page is " + topic +
                      "; the setting HelpViewer names another viewer.",
                  "Tessary", MsgButtons::OK, MsgIcon::Exclamation);
}

std::string WizardDialog::HelpTopic(int32_t context) {
  // The manual documents one topic per context, in this order, so its pages are 1_0.html, 2_0.html ...
  static constexpr int32_t kTopicContexts[] = {1000, 2000, 2001, 2002, 2003, 3000, 4000, 5000};
  const fs::path manual = SupportFolder() / "Manual";
  // With the error_code overload, a failed check counts as a missing file rather than throwing.
  std::error_code ec;
  // The context's position in kTopicContexts names the page: context 2001 is the third entry, so
  // its page is Manual/3_0.html. A missing page or an unknown context falls back to
  // Manual/Tessary.chm, and to "" when that is missing too.
  for (size_t i = 0; i < std::size(kTopicContexts); ++i) {
    const fs::path page = manual / (std::to_string(i + 1) + "_0.html");
    if (kTopicContexts[i] == context && fs::is_regular_file(page, ec)) return page.string();
  }
  const fs::path chm = manual / "Tessary.chm";
  return fs::is_regular_file(chm, ec) ? chm.string() : "";
}

void WizardDialog::FillFileTree() {
  ReadOptions();
  // The tree is built from SourceFolder, so the location boxes must already have been read, as
  // ShowStepPanel does before calling this.
  project_.Selection.BuildFileTree(project_.SourceFolder);
  files_->ShowTree(project_.Selection, project_.Selection.NoMatchingFilesText(project_.SourceFolder));
}

// ---------------------------------------------------------------- the run

void WizardDialog::StartRun() {
  project_.ReadLocationBoxes();
  // Files are collected here only when none are collected yet, and never with an external list.
  if (!project_.Options.ExternalList && project_.ProjectFiles.Count() == 0) project_.CollectFiles();
  // When all files are wanted and none match, the user is sent to the File types tab instead of
  // starting an empty run.
  if (project_.Options.AllFiles && !project_.Options.ExternalList && project_.ProjectFiles.Count() == 0) {
    host_.Message(project_.Selection.NoMatchingFilesText(project_.SourceFolder), "No files to process", MsgButtons::OK,
                  MsgIcon::Exclamation);
    GoTo(WizardStep::Options);
    options_->SelectTab(OptionsTab::FileTypes);
    return;
  }
  RunDriver driver(host_, *processing_);
  // The driver lives only in this call. driver_ points at it during Run, so a close or Escape
  // during the run can reach it, and it is cleared before the driver goes away.
  driver_ = &driver;
  const RunResult result = driver.Run(project_.MakeRunRequest());
  driver_ = nullptr;
  // Files are recorded as processed even when the run was aborted or stopped.
  if (result.Status == RunStatus::Completed || result.Status == RunStatus::Aborted ||
      result.Status == RunStatus::Stopped)
    project_.RecordProcessedFiles(result.InputFiles);
  // The result picks the way on. It can close the window, go back to Options, go back to Files
  // (turning All files off when specific files are wanted), or go to the last step. Otherwise the
  // page stays, with a header that says what to do next.
  if (result.Unload) {
    close();
    return;
  }
  if (result.ReturnToOptions) return GoTo(WizardStep::Options);
  if (result.ReturnToFileSelection) {
    if (result.SelectSpecificFiles) {
      project_.Options.AllFiles = false;
      ShowOptions();
    }
    return GoTo(WizardStep::Files);
  }
  if (result.Status == RunStatus::Completed) GoTo(WizardStep::Completion);
  // Restores the cursor and the buttons in every remaining case, Completed included.
  OnRunBusy(false);
  if (result.Status == RunStatus::Stopped)
    ShowRunStopped(
        "The help compiler was stopped: the pages are written, the help file is not.  Press << Back to "
        "change the settings, or Finish to build again.");
  else if (result.Status != RunStatus::Completed)
    ShowRunStopped("The project was not built.  Press << Back to change the settings, or Finish to try again.");
}

// The run stopped short: the user goes back to fix the settings, tries again, or leaves.
void WizardDialog::ShowRunStopped(const std::string& header) {
  header_->setText(Q(header));
  // Back, Finish and Cancel are all on, so the user can go back, try again or leave.
  backButton_->setEnabled(true);
  finishButton_->setEnabled(true);
  cancelButton_->setEnabled(true);
  UpdateDefaultButton();
}

void WizardDialog::OnRunBusy(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::BusyCursor);
  else
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  // Back and Finish stay off for the whole run.
  backButton_->setEnabled(!busy && BackEnabled(step_));
  finishButton_->setEnabled(!busy);
  UpdateDefaultButton();
}

// ---------------------------------------------------------------- closing

void WizardDialog::closeEvent(QCloseEvent* event) {
  if (driver_) {
    // During a run the window stays open, and the user is asked about stopping instead.
    event->ignore();
    AskToStopTheRun();
    return;
  }
  // Nothing is saved on the first step: the project there is only the last settings.
  ReadOptions();
  // Only a named project is saved, and never from the first step.
  if (step_ != WizardStep::Introduction && !project_.Options.Project.empty()) {
    project_.ReadLocationBoxes();
    project_.SaveProject();
  }
  event->accept();
}

// Escape: on the first step, and during a build (where closing asks about aborting), it acts as
// Cancel; elsewhere a stray Escape must not end the session, so the user is asked first.
// The question fits what a stop can do at this moment of the build.
void WizardDialog::AskToStopTheRun() {
  const std::string title = ProgramBaseName();
  // Three cases, each asked at the moment of the close. While compiling, only the compiler can be
  // stopped, and the pages stay. While the pages are being written, nothing can stop. Otherwise an
  // abort is requested and takes effect at the end of the current action.
  if (driver_->Compiling()) {
    if (host_.Message("Do you wish to stop the help compiler?  The pages stay, but no help file is written.", title,
                      MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes)
      driver_->StopCompilation();
    return;
  }
  if (driver_->InOutputPhase()) {
    host_.Message(
        "Tessary is writing the help pages and cannot stop at this point.  Please wait until they are "
        "written.",
        title, MsgButtons::OK, MsgIcon::Information);
    return;
  }
  if (host_.Message("Do you wish to Abort processing?", title, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
    return;
  host_.Message("Processing will abort at the end of the current action.  Please wait.", title, MsgButtons::OK,
                MsgIcon::Information);
  // The notice goes above the current header, and the next header the run sends replaces both.
  header_->setText("Aborting processing.  Please wait for operations on this file to complete. \n" + header_->text());
  driver_->RequestAbort();
}

void WizardDialog::reject() {
  // Escape closes at once on the first step and during a run, where closeEvent then asks about
  // stopping. On other steps the user is asked first.
  if (step_ == WizardStep::Introduction || driver_ ||
      host_.Message("Do you wish to close Tessary?  The project is saved when it has an output filename.", "Tessary",
                    MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes)
    close();
}

void WizardDialog::keyPressEvent(QKeyEvent* event) {
  // F1 opens the help for the current step or tab. Every other key, Escape included, goes on to
  // QDialog.
  if (event->key() == Qt::Key_F1) return OpenHelp();
  QDialog::keyPressEvent(event);
}

}  // namespace tessary::gui
