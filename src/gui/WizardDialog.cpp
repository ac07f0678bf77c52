#include "gui/WizardDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "foundation/ErrorHandler.h"
#include "foundation/FileLocations.h"
#include "foundation/VbText.h"
#include "output/ProcessRunner.h"

namespace tessary::gui {

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// Builds a named widget; names are those the program's help and tests refer to.
template <typename W, typename... Args>
W* Named(const char* name, Args&&... args) {
  auto* w = new W(std::forward<Args>(args)...);
  w->setObjectName(name);
  return w;
}

QPushButton* Button(const char* name, const char* caption, const char* tip) {
  auto* b = Named<QPushButton>(name, caption);
  b->setToolTip(tip);
  b->setAutoDefault(false);
  return b;
}

QPushButton* BrowseButton(const char* name) {
  auto* b = Named<QPushButton>(name, "...");
  b->setFixedWidth(32);
  b->setAutoDefault(false);
  return b;
}

// The folder a browse dialog starts in: the box's folder when it exists, else the current one.
std::string StartFolder(const std::string& box) {
  std::error_code ec;
  if (!box.empty() && fs::is_directory(box, ec)) return box;
  return fs::current_path(ec).string();
}

constexpr int kNodePointerRole = Qt::UserRole + 1;
constexpr int32_t kMinTab = 0;

// "SQL Files (*.sql)|*.sql|All Files (*.*)|*.*" as Qt writes it: "SQL Files (*.sql);;All Files (*)".
std::string QtFilter(const std::string& windowsFilter) {
  const auto parts = vb::Split(windowsFilter, "|");
  std::string out;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (!out.empty()) out += ";;";
    out += vb::Replace(vb::Replace(parts[i], ";", " "), "*.*", "*");
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------- native dialogs

std::optional<std::string> NativeFileDialogs::OpenFile(QWidget* parent, const std::string& title,
                                                       const std::string& filter, const std::string& startFolder) {
  const QString chosen = QFileDialog::getOpenFileName(parent, Q(title), Q(startFolder), Q(filter));
  if (chosen.isEmpty()) return std::nullopt;
  return S(chosen);
}

std::optional<std::string> NativeFileDialogs::SaveFile(QWidget* parent, const std::string& title,
                                                       const std::string& filter, const std::string& startPath) {
  const QString chosen = QFileDialog::getSaveFileName(parent, Q(title), Q(startPath), Q(filter), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
  if (chosen.isEmpty()) return std::nullopt;
  return S(chosen);
}

// ---------------------------------------------------------------- construction

WizardDialog::WizardDialog(UserInterface& host, FileDialogs& dialogs, const std::string& commandLine, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      host_(host),
      dialogs_(dialogs) {
  setObjectName("Wizard");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildHeader();
  layout->addWidget(lblHeader_->parentWidget());
  panels_ = new QStackedWidget;
  panels_->addWidget(BuildIntroductionPanel());
  panels_->addWidget(BuildOptionsPanel());
  panels_->addWidget(BuildFilesPanel());
  panels_->addWidget(BuildProcessingPanel());
  panels_->addWidget(BuildCompletionPanel());
  auto* body = new QWidget;
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(16, 12, 16, 8);
  bodyLayout->addWidget(panels_);
  layout->addWidget(body, 1);
  BuildButtons();
  ConnectOptionControls();
  setFixedSize(660, 500);

  try {
    LoadErrorLevel();
    if (project_.LoadStartupSettings(commandLine) && LeaveStep(true)) step_ = 2;
    if (project_.Options.LoadDirectory.empty()) project_.InitializeSettings();
    project_.LoadRecentProjects();
    FillRecentProjects();
    OptionsToControls();
    unload_ = true;
    ShowStep();
  } catch (...) {
    const TessaryError e = CurrentError();
    WriteLog("Wizard::Form_Load::" + e.Description, LogAlways);
    host_.Message(
        "Tessary encountered an internal processing error.\r\n\r\nPlease contact Morvane technical support "
        "(support@morvane.com) with the following details: \r\n\r\n" +
            e.Description + "\r\n\r\n",
        "Tessary", MsgButtons::OK, MsgIcon::Critical);
    throw;
  }
}

WizardDialog::~WizardDialog() = default;

void WizardDialog::BuildHeader() {
  auto* band = new QFrame;
  band->setObjectName("HeaderBand");
  band->setStyleSheet("#HeaderBand { background: white; border-bottom: 1px solid #d0d4da; }");
  auto* l = new QHBoxLayout(band);
  l->setContentsMargins(18, 14, 18, 14);
  lblHeader_ = Named<QLabel>("lblHeader");
  lblHeader_->setWordWrap(true);
  lblHeader_->setMinimumHeight(44);
  QFont f = lblHeader_->font();
  f.setPointSizeF(f.pointSizeF() + 1.5);
  lblHeader_->setFont(f);
  l->addWidget(lblHeader_, 1);
}

QWidget* WizardDialog::BuildIntroductionPanel() {
  auto* panel = new QWidget;
  auto* l = new QVBoxLayout(panel);
  auto* steps = Named<QLabel>("lblSteps",
                              "Step 1 - Introduction\n\nStep 2 - Select project options\n\nStep 3 - Select files to "
                              "process\n\nStep 4 - Produce output");
  l->addWidget(steps);
  auto* frame = Named<QGroupBox>("frmPrevious", " Select Previous Project ");
  frame->setToolTip("Select a previous project, or press Next for a new project");
  auto* fl = new QGridLayout(frame);
  fl->addWidget(new QLabel("Recent Projects:"), 0, 0);
  edtPreviousProjects_ = Named<QComboBox>("edtPreviousProjects");
  edtPreviousProjects_->setToolTip("Select a recent project");
  fl->addWidget(edtPreviousProjects_, 0, 1);
  auto* load = Button("btnLoadPrevious", "Load", "Load the selected project");
  auto* browse = Button("btnBrowsePrevious", "Browse", "Browse for a previous project");
  fl->addWidget(load, 0, 2);
  fl->addWidget(browse, 0, 3);
  fl->setColumnStretch(1, 1);
  l->addStretch(1);
  l->addWidget(frame);
  connect(load, &QPushButton::clicked, this, &WizardDialog::OnLoadPrevious);
  connect(browse, &QPushButton::clicked, this, &WizardDialog::OnBrowsePrevious);
  return panel;
}

QWidget* WizardDialog::BuildOptionsPanel() {
  tabs_ = Named<QTabWidget>("tabOptions");
  tabs_->addTab(BuildLocationsTab(), "Locations");
  tabs_->addTab(BuildProjectOptionsTab(), "Options");
  tabs_->addTab(BuildFileTypesTab(), "File types");
  tabs_->addTab(BuildObjectsTab(), "SQL objects");
  connect(tabs_, &QTabWidget::currentChanged, this, [this] {
    if (step_ == 2) ShowOptionsTab();
  });
  return tabs_;
}

QWidget* WizardDialog::BuildLocationsTab() {
  auto* tab = new QWidget;
  auto* l = new QVBoxLayout(tab);
  auto* frame = Named<QGroupBox>("frmSource", " Location of source files: ");
  auto* g = new QGridLayout(frame);
  chkSourceDir_ = Named<QRadioButton>("chkSourceDir", "Specify source directory");
  chkExternal_ = Named<QRadioButton>("chkExternal", "Use external file list");
  auto* group = new QButtonGroup(frame);
  group->addButton(chkSourceDir_);
  group->addButton(chkExternal_);
  g->addWidget(chkSourceDir_, 0, 0, 1, 3);
  lblDirectory_ = new QLabel("Source directory:");
  edtDirectory_ = Named<QLineEdit>("edtDirectory");
  btnBrowseSource_ = BrowseButton("btnBrowseSource");
  g->addWidget(lblDirectory_, 1, 0);
  g->addWidget(edtDirectory_, 1, 1);
  g->addWidget(btnBrowseSource_, 1, 2);
  g->addWidget(chkExternal_, 2, 0, 1, 3);
  lblExternal_ = new QLabel("External file list location:");
  edtExternalFileList_ = Named<QLineEdit>("edtExternalFileList");
  btnBrowseExternal_ = BrowseButton("btnBrowseExternal");
  g->addWidget(lblExternal_, 3, 0);
  g->addWidget(edtExternalFileList_, 3, 1);
  g->addWidget(btnBrowseExternal_, 3, 2);
  l->addWidget(frame);

  auto* out = new QGridLayout;
  edtOutputDirectory_ = Named<QLineEdit>("edtOutputDirectory");
  auto* browseOut = BrowseButton("btnBrowseOutput");
  edtFileName_ = Named<QLineEdit>("edtFileName");
  out->addWidget(new QLabel("Output directory:"), 0, 0);
  out->addWidget(edtOutputDirectory_, 0, 1);
  out->addWidget(browseOut, 0, 2);
  out->addWidget(new QLabel("Output filename:"), 1, 0);
  out->addWidget(edtFileName_, 1, 1);
  l->addLayout(out);
  l->addStretch(1);
  connect(btnBrowseSource_, &QPushButton::clicked, this, &WizardDialog::OnBrowseSource);
  connect(btnBrowseExternal_, &QPushButton::clicked, this, &WizardDialog::OnBrowseExternal);
  connect(browseOut, &QPushButton::clicked, this, &WizardDialog::OnBrowseOutput);
  return tab;
}

QWidget* WizardDialog::BuildProjectOptionsTab() {
  auto* tab = new QWidget;
  auto* l = new QVBoxLayout(tab);
  chkLaunch_ = Named<QCheckBox>("chkLaunch", "Launch compiled help");
  chkCleanup_ = Named<QCheckBox>("chkCleanup", "Remove temporary files");
  chkAnyUser_ = Named<QCheckBox>("chkAnyUser", "Allow any user to modify output");
  chkModern_ = Named<QCheckBox>("chkModern", "Modern MSDN layout");
  chkOverride_ = Named<QCheckBox>("chkOverride", "Override mode (Do not parse batches, only use comment tags)");
  for (auto* c : {chkLaunch_, chkCleanup_, chkAnyUser_, chkModern_, chkOverride_}) l->addWidget(c);
  auto* frame = Named<QGroupBox>("frmSourceOptions", " Source options ");
  auto* g = new QGridLayout(frame);
  chkCaseSensitive_ = Named<QCheckBox>("chkCaseSensitive", "Case sensitive");
  edtSpaces_ = Named<QComboBox>("edtSpaces");
  for (int i = 1; i <= 6; ++i) edtSpaces_->addItem(QString::number(i));
  chkSource_ = Named<QCheckBox>("chkSource", "Include source code");
  chkShowSource_ = Named<QCheckBox>("chkShowSource", "Show source filename in output");
  chkColorCode_ = Named<QCheckBox>("chkColorCode", "Colorize source code");
  g->addWidget(chkCaseSensitive_, 0, 0);
  auto* spaces = new QHBoxLayout;
  spaces->addWidget(new QLabel("Spaces to expand tabs:"));
  spaces->addWidget(edtSpaces_);
  spaces->addStretch(1);
  g->addLayout(spaces, 0, 1);
  g->addWidget(chkSource_, 1, 0);
  g->addWidget(chkShowSource_, 1, 1);
  g->addWidget(chkColorCode_, 2, 0);
  l->addWidget(frame);
  l->addStretch(1);
  return tab;
}

QWidget* WizardDialog::BuildFileTypesTab() {
  auto* tab = new QWidget;
  auto* l = new QVBoxLayout(tab);
  frmFileTypes_ = Named<QGroupBox>("frmFileTypes", " Included file types ");
  auto* g = new QGridLayout(frmFileTypes_);
  chkSQL_ = Named<QCheckBox>("chkSQL", "SQL");
  chkSP_ = Named<QCheckBox>("chkSP", "SP");
  chkSSQ_ = Named<QCheckBox>("chkSSQ", "SSQ");
  chkTSQ_ = Named<QCheckBox>("chkTSQ", "TSQ");
  chkTXT_ = Named<QCheckBox>("chkTXT", "TXT");
  chkDB_ = Named<QCheckBox>("chkDB", "DB");
  chkQuery_ = Named<QCheckBox>("chkQuery", "QUERY");
  int i = 0;
  for (auto* c : {chkSQL_, chkSP_, chkSSQ_, chkTSQ_, chkTXT_, chkDB_, chkQuery_}) {
    g->addWidget(c, i / 4, i % 4);
    ++i;
  }
  auto* custom = new QHBoxLayout;
  custom->addWidget(new QLabel("Custom:"));
  edtExtension_ = Named<QLineEdit>("edtExtension");
  edtExtension_->setMaximumWidth(120);
  custom->addWidget(edtExtension_);
  custom->addStretch(1);
  g->addLayout(custom, 2, 0, 1, 4);
  l->addWidget(frmFileTypes_);

  frmSelection_ = Named<QGroupBox>("frmSelection", " File selection options ");
  auto* s = new QVBoxLayout(frmSelection_);
  chkRecurse_ = Named<QCheckBox>("chkRecurse", "Look in sub folders (recurse from root folder)");
  chkAllFiles_ = Named<QRadioButton>("chkAllFiles", "Include all files meeting these criteria");
  chkSelectFiles_ = Named<QRadioButton>("chkSelectFiles", "Select the specific files to include");
  auto* group = new QButtonGroup(frmSelection_);
  group->addButton(chkAllFiles_);
  group->addButton(chkSelectFiles_);
  for (QWidget* w : std::initializer_list<QWidget*>{chkRecurse_, chkAllFiles_, chkSelectFiles_}) s->addWidget(w);
  l->addWidget(frmSelection_);
  l->addStretch(1);
  return tab;
}

QWidget* WizardDialog::BuildObjectsTab() {
  auto* tab = new QWidget;
  auto* l = new QVBoxLayout(tab);
  chkRaiseError_ = Named<QCheckBox>("chkRaiseError", "Include RAISERROR events");
  chkExtendedProperties_ =
      Named<QCheckBox>("chkExtendedProperties", "Use Enterprise Manager descriptions, where available");
  l->addWidget(chkRaiseError_);
  l->addWidget(chkExtendedProperties_);
  l->addStretch(1);
  return tab;
}

QWidget* WizardDialog::BuildFilesPanel() {
  tvwFiles_ = Named<QTreeWidget>("tvwFiles");
  tvwFiles_->setHeaderHidden(true);
  tvwFiles_->setUniformRowHeights(true);
  connect(tvwFiles_, &QTreeWidget::itemChanged, this, &WizardDialog::OnTreeItemChanged);
  return tvwFiles_;
}

QWidget* WizardDialog::BuildProcessingPanel() {
  auto* panel = new QWidget;
  auto* l = new QVBoxLayout(panel);
  lblOutput_ = Named<QLabel>("lblOutput");
  lblInput_ = Named<QLabel>("lblInput");
  lblInput_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  l->addWidget(lblOutput_);
  l->addWidget(lblInput_);
  l->addSpacing(8);
  auto* progressRow = new QHBoxLayout;
  progressRow->addWidget(new QLabel("Progress:"));
  lblFinishTime_ = Named<QLabel>("lblFinishTime");
  lblFinishTime_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  progressRow->addWidget(lblFinishTime_, 1);
  l->addLayout(progressRow);
  auto bar = [](const char* frameName, const char* barName, QFrame*& frame, QProgressBar*& progress) {
    frame = Named<QFrame>(frameName);
    auto* fl = new QVBoxLayout(frame);
    fl->setContentsMargins(0, 0, 0, 0);
    progress = Named<QProgressBar>(barName);
    progress->setRange(0, 100);
    progress->setTextVisible(true);
    fl->addWidget(progress);
  };
  bar("frmOverall", "prgOverall", frmOverall_, prgOverall_);
  l->addWidget(frmOverall_);
  lblProcName_ = Named<QLabel>("lblProcName");
  lblProcName_->setWordWrap(true);
  l->addWidget(lblProcName_);
  bar("frmFile", "prgFile", frmFile_, prgFile_);
  l->addWidget(frmFile_);
  l->addStretch(1);
  return panel;
}

QWidget* WizardDialog::BuildCompletionPanel() {
  auto* panel = new QWidget;
  auto* l = new QVBoxLayout(panel);
  l->addWidget(new QLabel("Processing has completed.  Please select from one of the following options:"));
  btnExit_ = Named<QRadioButton>("btnExit", "Exit Tessary");
  btnRestart_ = Named<QRadioButton>("btnRestart", "Select a different project, or define a new project");
  btnReload_ = Named<QRadioButton>("btnReload", "Reload the current project and change project options");
  btnRerun_ = Named<QRadioButton>("btnRerun", "Rerun the current project with all current processing options");
  for (auto* b : {btnExit_, btnRestart_, btnReload_, btnRerun_}) {
    l->addWidget(b);
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
      if (on) OnCompletionChoice();
    });
  }
  l->addStretch(1);
  return panel;
}

void WizardDialog::BuildButtons() {
  auto* bar = new QFrame;
  bar->setObjectName("ButtonBar");
  bar->setStyleSheet("#ButtonBar { border-top: 1px solid #d0d4da; }");
  auto* l = new QHBoxLayout(bar);
  l->setContentsMargins(16, 10, 16, 12);
  btnHelp_ = Button("btnHelp", "?", "Press for help");
  btnHelp_->setFixedWidth(32);
  btnNew_ = Button("btnNew", "New", "Create a new project");
  btnBack_ = Button("btnBack", "<< Back", "Return to the previous step");
  btnNext_ = Button("btnNext", "Next >>", "Go to the next step");
  btnFinish_ = Button("btnFinish", "Finish", "");
  btnFinish_->setEnabled(false);
  btnCancel_ = Button("btnCancel", "Cancel", "Abort processing");
  l->addWidget(btnHelp_);
  l->addWidget(btnNew_);
  l->addStretch(1);
  for (auto* b : {btnBack_, btnNext_, btnFinish_, btnCancel_}) l->addWidget(b);
  static_cast<QVBoxLayout*>(layout())->addWidget(bar);
  connect(btnNext_, &QPushButton::clicked, this, &WizardDialog::OnNext);
  connect(btnBack_, &QPushButton::clicked, this, &WizardDialog::OnBack);
  connect(btnNew_, &QPushButton::clicked, this, &WizardDialog::OnNew);
  connect(btnFinish_, &QPushButton::clicked, this, &WizardDialog::OnFinish);
  connect(btnCancel_, &QPushButton::clicked, this, &WizardDialog::close);
  connect(btnHelp_, &QPushButton::clicked, this, &WizardDialog::OpenHelp);
}

void WizardDialog::ConnectOptionControls() {
  auto changed = [this] {
    if (syncing_) return;
    ControlsToOptions();
    UpdateButtons();
  };
  for (QLineEdit* e : {edtOutputDirectory_, edtFileName_, edtExternalFileList_})
    connect(e, &QLineEdit::textChanged, this, changed);
  connect(edtDirectory_, &QLineEdit::textChanged, this, &WizardDialog::OnSourceFolderEdited);
  connect(edtExtension_, &QLineEdit::textChanged, this, &WizardDialog::OnMaskChanged);
  for (QCheckBox* c : {chkSQL_, chkSP_, chkSSQ_, chkTSQ_, chkTXT_, chkDB_, chkQuery_, chkRecurse_})
    connect(c, &QCheckBox::toggled, this, &WizardDialog::OnMaskChanged);
  for (QCheckBox* c : {chkLaunch_, chkCleanup_, chkAnyUser_, chkModern_, chkOverride_, chkCaseSensitive_,
                       chkShowSource_, chkColorCode_, chkRaiseError_, chkExtendedProperties_})
    connect(c, &QCheckBox::toggled, this, changed);
  connect(chkSource_, &QCheckBox::toggled, this, [this, changed](bool on) {
    chkColorCode_->setEnabled(on);
    changed();
  });
  connect(edtSpaces_, &QComboBox::currentIndexChanged, this, changed);
  for (QRadioButton* r : {chkAllFiles_, chkSelectFiles_}) connect(r, &QRadioButton::toggled, this, changed);
  connect(chkExternal_, &QRadioButton::toggled, this, [this, changed](bool external) {
    EnableSourceControls(!external);
    changed();
  });
}

// ---------------------------------------------------------------- options and controls

void WizardDialog::OptionsToControls() {
  syncing_ = true;
  const ProjectOptions& o = project_.Options;
  edtDirectory_->setText(Q(o.LoadDirectory));
  edtOutputDirectory_->setText(Q(o.SaveDirectory));
  edtFileName_->setText(Q(o.Project));
  edtExternalFileList_->setText(Q(o.ExternalFileList));
  edtExtension_->setText(Q(o.CustomExtensionBox()));
  const std::pair<QCheckBox*, bool> checks[] = {{chkLaunch_, o.Launch},
                                                {chkCleanup_, o.Cleanup},
                                                {chkAnyUser_, o.AnyUser},
                                                {chkModern_, o.Modern},
                                                {chkOverride_, o.Override},
                                                {chkCaseSensitive_, o.CaseSensitive},
                                                {chkSource_, o.Source},
                                                {chkShowSource_, o.ShowSource},
                                                {chkColorCode_, o.Colorize},
                                                {chkSQL_, o.SQL},
                                                {chkSP_, o.SP},
                                                {chkSSQ_, o.SSQ},
                                                {chkTSQ_, o.TSQ},
                                                {chkTXT_, o.TXT},
                                                {chkDB_, o.DB},
                                                {chkQuery_, o.QUERY},
                                                {chkRecurse_, o.Recurse},
                                                {chkRaiseError_, o.RAISEERROR},
                                                {chkExtendedProperties_, o.ExtendedProperties}};
  for (const auto& [box, value] : checks) box->setChecked(value);
  edtSpaces_->setCurrentIndex(std::clamp(o.Tabs, 0, 5));
  (o.AllFiles ? chkAllFiles_ : chkSelectFiles_)->setChecked(true);
  (o.ExternalList ? chkExternal_ : chkSourceDir_)->setChecked(true);
  chkAnyUser_->setEnabled(project_.AnyUserAllowed);
  chkColorCode_->setEnabled(o.Source);
  EnableSourceControls(!o.ExternalList);
  syncing_ = false;
}

void WizardDialog::ControlsToOptions() {
  ProjectOptions& o = project_.Options;
  o.LoadDirectory = S(edtDirectory_->text());
  o.SaveDirectory = S(edtOutputDirectory_->text());
  o.Project = S(edtFileName_->text());
  o.ExternalFileList = S(edtExternalFileList_->text());
  o.SetCustomExtensionBox(S(edtExtension_->text()));
  o.Launch = chkLaunch_->isChecked();
  o.Cleanup = chkCleanup_->isChecked();
  o.AnyUser = chkAnyUser_->isChecked();
  o.Modern = chkModern_->isChecked();
  o.Override = chkOverride_->isChecked();
  o.CaseSensitive = chkCaseSensitive_->isChecked();
  o.Source = chkSource_->isChecked();
  o.ShowSource = chkShowSource_->isChecked();
  o.Colorize = chkColorCode_->isChecked();
  o.SQL = chkSQL_->isChecked();
  o.SP = chkSP_->isChecked();
  o.SSQ = chkSSQ_->isChecked();
  o.TSQ = chkTSQ_->isChecked();
  o.TXT = chkTXT_->isChecked();
  o.DB = chkDB_->isChecked();
  o.QUERY = chkQuery_->isChecked();
  o.Recurse = chkRecurse_->isChecked();
  o.RAISEERROR = chkRaiseError_->isChecked();
  o.ExtendedProperties = chkExtendedProperties_->isChecked();
  o.Tabs = edtSpaces_->currentIndex();
  o.AllFiles = chkAllFiles_->isChecked();
  o.ExternalList = chkExternal_->isChecked();
}

void WizardDialog::OnSourceFolderEdited() {
  if (syncing_) return;
  const std::string text = vb::Trim(S(edtDirectory_->text()));
  if (text != project_.SourceFolder) {
    ClearFileSelection();
    folderChanged_ = true;
  }
  ControlsToOptions();
  UpdateButtons();
}

void WizardDialog::OnMaskChanged() {
  if (syncing_) return;
  ControlsToOptions();
  ClearFileSelection();
}

void WizardDialog::EnableSourceControls(bool on) {
  for (QWidget* w :
       std::initializer_list<QWidget*>{lblDirectory_, edtDirectory_, btnBrowseSource_, frmFileTypes_, frmSelection_})
    w->setEnabled(on);
  for (QWidget* w : std::initializer_list<QWidget*>{lblExternal_, edtExternalFileList_, btnBrowseExternal_})
    w->setEnabled(!on);
}

void WizardDialog::ClearFileSelection() {
  project_.ClearFileSelection();
  syncing_ = true;
  tvwFiles_->clear();
  syncing_ = false;
  UpdateButtons();
}

void WizardDialog::FillRecentProjects() {
  edtPreviousProjects_->clear();
  QStringList names;
  for (const auto& entry : project_.RecentProjects) names << Q(entry.Name);
  names.sort(Qt::CaseInsensitive);
  edtPreviousProjects_->addItems(names);
  const QString recent = Q(project_.RecentProjects.MostRecentName());
  if (!recent.isEmpty()) edtPreviousProjects_->setCurrentText(recent);
}

// ---------------------------------------------------------------- steps

void WizardDialog::SetHelpContext(int32_t context) { helpContext_ = context; }

void WizardDialog::UpdateButtons() {
  btnNext_->setEnabled(NextEnabled(step_, project_.Options));
  btnFinish_->setEnabled(step_ == kLastStep || FinishEnabled(step_, project_.Options, project_.ProjectFiles.Count(),
                                                             project_.Selection.TickedFileCount()));
}

void WizardDialog::ShowStep() {
  btnBack_->setEnabled(BackEnabled(step_));
  UpdateButtons();
  lblHeader_->setText(Q(step_ == 2 ? OptionsTabHeader(tabs_->currentIndex()) : StepHeader(step_)));
  setWindowTitle(Q(WizardCaption(step_)));
  ShowStepPanel();
}

void WizardDialog::ShowStepPanel() {
  panels_->setCurrentIndex(step_ - 1);
  SetHelpContext(StepHelpContext(step_));
  btnNew_->setVisible(step_ == 1);
  btnNext_->setVisible(step_ != 1);
  switch (step_) {
    case 2:
      ShowOptionsTab();
      if (btnNext_->isEnabled()) btnNext_->setFocus();
      break;
    case 3:
      project_.ReadLocationBoxes();
      FillFileTree();
      UpdateButtons();
      if (project_.Selection.TickedFileCount() == 0)
        tvwFiles_->setFocus();
      else if (project_.Selection.TickedFileCount() == project_.Selection.NodeCount())
        btnFinish_->setFocus();
      break;
    case 4:
      project_.ReadLocationBoxes();
      project_.CollectFiles();
      UpdateButtons();
      lblOutput_->setText(Q("Project Name: " + project_.OutputFileName + "\n\nDestination: " + project_.OutputFolder));
      lblInput_->setText(Q("Source: " + project_.SourceFolder));
      if (btnFinish_->isEnabled()) btnFinish_->setFocus();
      frmFile_->hide();
      frmOverall_->show();
      prgOverall_->setValue(0);
      lblFinishTime_->clear();
      lblProcName_->clear();
      unload_ = true;
      break;
    case 5:
      btnExit_->setChecked(true);
      btnCancel_->setEnabled(false);
      btnFinish_->setText("Close");
      btnFinish_->setToolTip("Exit Tessary");
      btnFinish_->setFocus();
      QApplication::beep();
      break;
    default:
      break;
  }
  if (step_ >= 2 && step_ <= 4) btnCancel_->setEnabled(true);
}

bool WizardDialog::LeaveStep(bool forward) {
  switch (step_) {
    case 1:
      if (forward) tabs_->setCurrentIndex(kMinTab);
      break;
    case 2:
      if (forward) {
        ControlsToOptions();
        const OptionsValidation v = ValidateOptions(project_, folderChanged_, host_);
        syncing_ = true;
        edtFileName_->setText(Q(project_.Options.Project));
        edtDirectory_->setText(Q(project_.Options.LoadDirectory));
        edtOutputDirectory_->setText(Q(project_.Options.SaveDirectory));
        syncing_ = false;
        if (!v.Passed) {
          btnNext_->setEnabled(false);
          QLineEdit* box = v.Focus == OptionsBox::SourceFolder   ? edtDirectory_
                           : v.Focus == OptionsBox::OutputFolder ? edtOutputDirectory_
                                                                 : edtFileName_;
          tabs_->setCurrentIndex(kMinTab);
          box->setFocus();
          return false;
        }
      }
      break;
    case 3:
      project_.Selection.CollectTickedFiles(project_.Selection.Root());
      break;
    case 4:
      unload_ = false;
      btnBack_->setEnabled(true);
      btnFinish_->setEnabled(false);
      break;
    default:
      return false;
  }
  SetHelpContext(StepHelpContext(step_));
  return true;
}

void WizardDialog::GoTo(int32_t step) {
  step_ = std::clamp(step, kFirstStep, kLastStep);
  btnFinish_->setText("Finish");
  ShowStep();
}

void WizardDialog::ShowOptionsTab() {
  const int32_t tab = tabs_->currentIndex();
  lblHeader_->setText(Q(OptionsTabHeader(tab)));
  SetHelpContext(OptionsTabHelpContext(tab));
}

// ---------------------------------------------------------------- buttons

void WizardDialog::OnNext() {
  if (LeaveStep(true)) GoTo(std::min(step_ + 1, kProcessingStep));
}

void WizardDialog::OnBack() {
  if (LeaveStep(false)) GoTo(step_ - 1);
}

void WizardDialog::OnNew() {
  if (!LeaveStep(true)) return;
  project_.InitializeSettings();
  project_.ClearFileSelection();
  project_.Options.Project.clear();
  project_.OutputFileName.clear();
  project_.Options.LoadDirectory.clear();
  project_.Options.ExternalFileList.clear();
  project_.ProjectFilePath.clear();
  OptionsToControls();
  ClearFileSelection();
  GoTo(step_ + 1);
}

void WizardDialog::OnLoadPrevious() {
  const std::string name = S(edtPreviousProjects_->currentText());
  if (!name.empty()) project_.LoadRecentProject(name);
  OptionsToControls();
  if (LeaveStep(true)) GoTo(step_ + 1);
}

void WizardDialog::OnBrowsePrevious() {
  const auto chosen =
      dialogs_.OpenFile(this, "Select project file", "Tessary Project Files (*.Tessary)", StartFolder(""));
  if (!chosen) return;
  project_.ProjectFilePath = fs::path(*chosen).replace_extension("Tessary").string();
  project_.LoadProjectFile();
  OptionsToControls();
  if (LeaveStep(true)) GoTo(step_ + 1);
}

void WizardDialog::OnBrowseSource() {
  const auto chosen =
      dialogs_.SaveFile(this, "Select input directory", QtFilter(project_.Selection.FileFilter()),
                        (fs::path(StartFolder(project_.Options.LoadDirectory)) / "Select input").string());
  ClearFileSelection();
  if (chosen) {
    const fs::path path(*chosen);
    const std::string name = path.filename().string();
    if (const auto dot = name.rfind('.'); dot != std::string::npos && name != "Select input")
      project_.Options.Extension = name.substr(dot);
    project_.Options.LoadDirectory = path.parent_path().string();
    syncing_ = true;
    edtDirectory_->setText(Q(project_.Options.LoadDirectory));
    syncing_ = false;
    folderChanged_ = true;
  }
  UpdateButtons();
  if (!edtDirectory_->text().isEmpty() && !edtOutputDirectory_->text().isEmpty())
    (btnNext_->isEnabled() ? btnNext_ : btnFinish_)->setFocus();
}

void WizardDialog::OnBrowseOutput() {
  const auto chosen =
      dialogs_.SaveFile(this, "Select output directory", "Help Files (*.chm)",
                        (fs::path(StartFolder(project_.Options.SaveDirectory)) / project_.Options.Project).string());
  if (chosen && chosen->find('/') != std::string::npos) {
    const fs::path path(*chosen);
    syncing_ = true;
    edtOutputDirectory_->setText(Q(path.parent_path().string()));
    edtFileName_->setText(Q(path.filename().string()));
    syncing_ = false;
    ControlsToOptions();
  }
  UpdateButtons();
}

void WizardDialog::OnBrowseExternal() {
  const std::string current = project_.Options.ExternalFileList;
  const auto chosen = dialogs_.OpenFile(this, "Select a file containing a list of SQL files to process",
                                        "All files (*)", StartFolder(fs::path(current).parent_path().string()));
  if (chosen) edtExternalFileList_->setText(Q(*chosen));
}

void WizardDialog::OnCompletionChoice() {
  if (step_ != kLastStep) return;
  if (btnExit_->isChecked()) {
    btnFinish_->setText("Close");
    btnFinish_->setToolTip("Exit Tessary");
    btnCancel_->setEnabled(false);
    return;
  }
  btnFinish_->setText("Continue");
  btnCancel_->setEnabled(true);
  btnFinish_->setToolTip(btnRestart_->isChecked()  ? "Select a different project and continue"
                         : btnReload_->isChecked() ? "Reload the project and change options"
                                                   : "Rerun the project with the same options");
}

void WizardDialog::OnFinish() {
  if (step_ == kLastStep) {
    ControlsToOptions();
    project_.SaveProject();
    FillRecentProjects();
    btnFinish_->setText("Finish");
    if (btnExit_->isChecked()) {
      unload_ = true;
      hide();
      close();
    } else if (btnRerun_->isChecked()) {
      GoTo(kProcessingStep);
      StartRun();
    } else if (btnReload_->isChecked()) {
      GoTo(2);
    } else {
      project_.InitializeSettings();
      project_.ClearFileSelection();
      OptionsToControls();
      ClearFileSelection();
      GoTo(kFirstStep);
    }
    return;
  }
  if (!ValidateBeforeRun()) return;
  if (step_ != kProcessingStep) GoTo(kProcessingStep);
  StartRun();
}

bool WizardDialog::ValidateBeforeRun() {
  ControlsToOptions();
  if (project_.Options.ExternalList) {
    if (ValidateExternalFileList(project_.Options, host_)) return true;
    GoTo(2);
    tabs_->setCurrentIndex(kMinTab);
    edtExternalFileList_->setFocus();
    return false;
  }
  if (step_ != 2) return true;
  return LeaveStep(true);
}

void WizardDialog::OpenHelp() {
  const std::string topic = HelpTopic(helpContext_);
  if (topic.empty()) {
    host_.Message("The help file Tessary.chm is not installed in " + (SupportFolder() / "Manual").string() + ".",
                  "Tessary", MsgButtons::OK, MsgIcon::Information);
    return;
  }
  CurrentProcessRunner().StartDetached({"xdg-open", topic});
}

std::string WizardDialog::HelpTopic(int32_t context) {
  // The manual documents one topic per context, in this order, so its pages are 1_0.html, 2_0.html ...
  static constexpr int32_t kTopicContexts[] = {1000, 2000, 2001, 2002, 2003, 3000, 4000, 5000};
  const fs::path manual = SupportFolder() / "Manual";
  std::error_code ec;
  for (size_t i = 0; i < std::size(kTopicContexts); ++i) {
    const fs::path page = manual / (std::to_string(i + 1) + "_0.html");
    if (kTopicContexts[i] == context && fs::is_regular_file(page, ec)) return page.string();
  }
  const fs::path chm = manual / "Tessary.chm";
  return fs::is_regular_file(chm, ec) ? chm.string() : "";
}

// ---------------------------------------------------------------- file tree

void WizardDialog::FillFileTree() {
  ControlsToOptions();
  project_.Selection.BuildFileTree(project_.SourceFolder);
  syncing_ = true;
  tvwFiles_->clear();
  if (const FileNode* root = project_.Selection.Root()) {
    std::vector<std::pair<const FileNode*, QTreeWidgetItem*>> pending{{root, nullptr}};
    while (!pending.empty()) {
      auto [node, parent] = pending.back();
      pending.pop_back();
      auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvwFiles_);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setData(0, kNodePointerRole, QVariant::fromValue(static_cast<void*>(const_cast<FileNode*>(node))));
      item->setIcon(0, style()->standardIcon(node->IsFolder() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
      for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it) pending.push_back({it->get(), item});
    }
    tvwFiles_->topLevelItem(0)->setExpanded(true);
  }
  syncing_ = false;
  SyncTreeFromModel();
}

void WizardDialog::SyncTreeFromModel() {
  syncing_ = true;
  std::vector<QTreeWidgetItem*> pending;
  for (int i = 0; i < tvwFiles_->topLevelItemCount(); ++i) pending.push_back(tvwFiles_->topLevelItem(i));
  while (!pending.empty()) {
    QTreeWidgetItem* item = pending.back();
    pending.pop_back();
    const auto* node = static_cast<const FileNode*>(item->data(0, kNodePointerRole).value<void*>());
    item->setText(0, Q(node->Text));
    item->setCheckState(0, node->Ticked ? Qt::Checked : Qt::Unchecked);
    for (int i = 0; i < item->childCount(); ++i) pending.push_back(item->child(i));
  }
  syncing_ = false;
  UpdateButtons();
}

void WizardDialog::OnTreeItemChanged(QTreeWidgetItem* item, int column) {
  if (syncing_ || column != 0) return;
  auto* node = static_cast<FileNode*>(item->data(0, kNodePointerRole).value<void*>());
  const bool ticked = item->checkState(0) == Qt::Checked;
  if (node->Ticked == ticked) return;
  project_.Selection.UserTick(node, ticked);
  SyncTreeFromModel();
}

// ---------------------------------------------------------------- the run

void WizardDialog::StartRun() {
  project_.ReadLocationBoxes();
  if (!project_.Options.ExternalList && project_.ProjectFiles.Count() == 0) project_.CollectFiles();
  RunDriver driver(host_, *this);
  driver_ = &driver;
  unload_ = false;
  const RunResult result = driver.Run(project_.MakeRunRequest());
  driver_ = nullptr;
  if (result.Status == RunStatus::Completed || result.Status == RunStatus::Aborted)
    project_.RecordProcessedFiles(result.InputFiles);
  if (result.Unload) {
    unload_ = true;
    hide();
    close();
    return;
  }
  if (result.ReturnToOptions) return GoTo(2);
  if (result.ReturnToFileSelection) {
    if (result.SelectSpecificFiles) {
      project_.Options.AllFiles = false;
      OptionsToControls();
    }
    return GoTo(3);
  }
  if (result.Status == RunStatus::Completed)
    GoTo(kLastStep);
  else
    unload_ = true;
  Busy(false);
}

void WizardDialog::OutputSummary(const std::string& text) { lblOutput_->setText(Q(vb::Replace(text, "\r\n", "\n"))); }
void WizardDialog::Header(const std::string& text) { lblHeader_->setText(Q(vb::Replace(text, "\r\n", "\n"))); }
void WizardDialog::Activity(const std::string& text) { lblProcName_->setText(Q(text)); }
void WizardDialog::InputSource(const std::string& text) { lblInput_->setText(Q(text)); }
void WizardDialog::OverallProgress(int32_t percent) {
  prgOverall_->setVisible(percent > 0);
  prgOverall_->setValue(percent);
}
void WizardDialog::OverallProgressFrame(bool visible) { frmOverall_->setVisible(visible); }
void WizardDialog::FileProgress(int32_t percent) {
  prgFile_->setVisible(percent > 0);
  prgFile_->setValue(percent);
}
void WizardDialog::FileProgressFrame(bool visible) { frmFile_->setVisible(visible); }
void WizardDialog::FinishEstimate(const std::string& text) { lblFinishTime_->setText(Q(text)); }
void WizardDialog::Busy(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::BusyCursor);
  else
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  btnBack_->setEnabled(!busy && BackEnabled(step_));
  btnFinish_->setEnabled(!busy);
}
void WizardDialog::CancelEnabled(bool enabled) { btnCancel_->setEnabled(enabled); }

// ---------------------------------------------------------------- closing

void WizardDialog::closeEvent(QCloseEvent* event) {
  if (step_ == kProcessingStep && !unload_ && driver_) {
    event->ignore();
    const std::string title = ProgramBaseName();
    if (host_.Message("Do you wish to Abort processing?", title, MsgButtons::YesNo, MsgIcon::Question) ==
        MsgResult::Yes) {
      host_.Message("Processing will abort at the end of the current action.  Please wait.", title, MsgButtons::OK,
                    MsgIcon::Information);
      lblHeader_->setText("Aborting processing.  Please wait for operations on this file to complete. \n" +
                          lblHeader_->text());
      driver_->RequestAbort();
    }
    return;
  }
  ControlsToOptions();
  if (!project_.Options.Project.empty()) {
    project_.ReadLocationBoxes();
    project_.SaveProject();
  }
  event->accept();
}

void WizardDialog::reject() { close(); }

void WizardDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) return OpenHelp();
  QDialog::keyPressEvent(event);
}

}  // namespace tessary::gui
