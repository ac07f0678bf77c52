/*
 * Shows a ProjectOptions in four tabs and reads it back. ShowOptions sets every control from the
 * options and ReadOptions copies them back, pairing check boxes with ProjectOptions members
 * through the member pointers kept in checks_. User edits raise OptionEdited, MaskEdited or
 * SourceFolderEdited, while the showing_ flag silences them whenever the page fills its own
 * controls. The browse buttons only emit requests; chosen paths come back through
 * ShowSourceFolder, ShowOutputLocation and EnterExternalList. The source-folder or external-list
 * option decides which set of location controls can be used.
 */
#include "gui/OptionsPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/NamedWidgets.h"
#include "gui/QtText.h"

namespace tessary::gui {

namespace {

// Two option buttons of which exactly one is chosen.
void Exclusive(QWidget* owner, QRadioButton* first, QRadioButton* second) {
  // The group is a child of owner, which deletes it, and it makes the two buttons exclusive
  // whatever layout they sit in.
  auto* group = new QButtonGroup(owner);
  group->addButton(first);
  group->addButton(second);
}

}  // namespace

OptionsPage::OptionsPage() {
  setObjectName("tabOptions");
  // CurrentTab and SelectTab cast the tab index to and from OptionsTab, so this order of tabs must
  // match that enum's values.
  addTab(BuildLocationsTab(), "Locations");
  addTab(BuildProjectOptionsTab(), "Options");
  addTab(BuildFileTypesTab(), "File types");
  addTab(BuildSqlObjectsTab(), "SQL objects");
  // Runs after all tabs exist, because it connects widgets that the builders create.
  ConnectEdits();
}

// Records the box with the member it mirrors, so ShowOptions and ReadOptions treat it without
// naming it; mask picks the signal a user toggle emits, MaskEdited for the file-type and recurse
// boxes and OptionEdited for the rest.
QCheckBox* OptionsPage::Check(const char* name, const char* caption, bool ProjectOptions::*option, bool mask) {
  auto* box = Named<QCheckBox>(name, caption);
  checks_.push_back({box, option});
  connect(box, &QCheckBox::toggled, this, [this, mask] {
    if (showing_) return;
    if (mask)
      emit MaskEdited();
    else
      emit OptionEdited();
  });
  return box;
}

QWidget* OptionsPage::BuildLocationsTab() {
  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  auto* frame = Named<QGroupBox>("frmSource", " Location of source files: ");
  auto* grid = new QGridLayout(frame);
  sourceFolderOption_ = Named<QRadioButton>("chkSourceDir", "Specify source directory");
  externalListOption_ = Named<QRadioButton>("chkExternal", "Use external file list");
  Exclusive(frame, sourceFolderOption_, externalListOption_);
  // Each option button spans all three columns above its own label, box and browse button.
  grid->addWidget(sourceFolderOption_, 0, 0, 1, 3);
  sourceFolderLabel_ = new QLabel("Source directory:");
  sourceFolderBox_ = Named<QLineEdit>("edtDirectory");
  browseSourceButton_ = BrowseButton("btnBrowseSource");
  grid->addWidget(sourceFolderLabel_, 1, 0);
  grid->addWidget(sourceFolderBox_, 1, 1);
  grid->addWidget(browseSourceButton_, 1, 2);
  grid->addWidget(externalListOption_, 2, 0, 1, 3);
  externalListLabel_ = new QLabel("External file list location:");
  externalListBox_ = Named<QLineEdit>("edtExternalFileList");
  browseExternalButton_ = BrowseButton("btnBrowseExternal");
  grid->addWidget(externalListLabel_, 3, 0);
  grid->addWidget(externalListBox_, 3, 1);
  grid->addWidget(browseExternalButton_, 3, 2);
  layout->addWidget(frame);

  auto* output = new QGridLayout;
  outputFolderBox_ = Named<QLineEdit>("edtOutputDirectory");
  auto* browseOutput = BrowseButton("btnBrowseOutput");
  outputFileNameBox_ = Named<QLineEdit>("edtFileName");
  output->addWidget(new QLabel("Output directory:"), 0, 0);
  output->addWidget(outputFolderBox_, 0, 1);
  output->addWidget(browseOutput, 0, 2);
  output->addWidget(new QLabel("Output filename:"), 1, 0);
  output->addWidget(outputFileNameBox_, 1, 1);
  layout->addLayout(output);
  locationsHint_ = Named<QLabel>("lblLocationsHint");
  locationsHint_->setWordWrap(true);
  locationsHint_->hide();
  layout->addWidget(locationsHint_);
  layout->addStretch(1);
  connect(browseSourceButton_, &QPushButton::clicked, this, &OptionsPage::BrowseSourceRequested);
  connect(browseExternalButton_, &QPushButton::clicked, this, &OptionsPage::BrowseExternalRequested);
  connect(browseOutput, &QPushButton::clicked, this, &OptionsPage::BrowseOutputRequested);
  return tab;
}

QWidget* OptionsPage::BuildProjectOptionsTab() {
  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(Check("chkLaunch", "Launch compiled help", &ProjectOptions::Launch));
  layout->addWidget(Check("chkCleanup", "Remove temporary files", &ProjectOptions::Cleanup));
  anyUserBox_ = Check("chkAnyUser", "Allow any user to modify output", &ProjectOptions::AnyUser);
  layout->addWidget(anyUserBox_);
  layout->addWidget(Check("chkModern", "Modern MSDN layout", &ProjectOptions::Modern));
  layout->addWidget(
      Check("chkOverride", "Override mode (Do not parse batches, only use comment tags)", &ProjectOptions::Override));
  auto* frame = Named<QGroupBox>("frmSourceOptions", " Source options ");
  auto* grid = new QGridLayout(frame);
  tabSizeList_ = Named<QComboBox>("edtSpaces");
  // Item i holds the number i + 1, so index 0 shows "1"; Tabs stores the index, so choosing "4"
  // stores 3.
  for (int i = 1; i <= kTabItemCount; ++i) tabSizeList_->addItem(QString::number(i));
  grid->addWidget(Check("chkCaseSensitive", "Case sensitive", &ProjectOptions::CaseSensitive), 0, 0);
  auto* tabSize = new QHBoxLayout;
  tabSize->addWidget(new QLabel("Spaces to expand tabs:"));
  tabSize->addWidget(tabSizeList_);
  tabSize->addStretch(1);
  grid->addLayout(tabSize, 0, 1);
  includeSourceBox_ = Check("chkSource", "Include source code", &ProjectOptions::Source);
  colorizeBox_ = Check("chkColorCode", "Colorize source code", &ProjectOptions::Colorize);
  grid->addWidget(includeSourceBox_, 1, 0);
  grid->addWidget(Check("chkShowSource", "Show source filename in output", &ProjectOptions::ShowSource), 1, 1);
  grid->addWidget(colorizeBox_, 2, 0);
  layout->addWidget(frame);
  layout->addStretch(1);
  return tab;
}

QWidget* OptionsPage::BuildFileTypesTab() {
  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  fileTypesFrame_ = Named<QGroupBox>("frmFileTypes", " Included file types ");
  auto* grid = new QGridLayout(fileTypesFrame_);
  struct FileType {
    const char* Name;
    const char* Caption;
    bool ProjectOptions::*Option;
  };
  const FileType types[] = {{"chkSQL", "SQL", &ProjectOptions::SQL},      {"chkSP", "SP", &ProjectOptions::SP},
                            {"chkSSQ", "SSQ", &ProjectOptions::SSQ},      {"chkTSQ", "TSQ", &ProjectOptions::TSQ},
                            {"chkTXT", "TXT", &ProjectOptions::TXT},      {"chkDB", "DB", &ProjectOptions::DB},
                            {"chkQuery", "QUERY", &ProjectOptions::QUERY}};
  int cell = 0;
  for (const auto& type : types) {
    // Four boxes to a row: the seven types fill row 0 and columns 0 to 2 of row 1, so the fifth,
    // cell 4, goes to row 1, column 0, and the custom box takes row 2.
    grid->addWidget(Check(type.Name, type.Caption, type.Option, true), cell / 4, cell % 4);
    ++cell;
  }
  auto* custom = new QHBoxLayout;
  custom->addWidget(new QLabel("Custom:"));
  customExtensionBox_ = Named<QLineEdit>("edtExtension");
  customExtensionBox_->setMaximumWidth(120);
  custom->addWidget(customExtensionBox_);
  custom->addStretch(1);
  grid->addLayout(custom, 2, 0, 1, 4);
  layout->addWidget(fileTypesFrame_);

  selectionFrame_ = Named<QGroupBox>("frmSelection", " File selection options ");
  auto* selection = new QVBoxLayout(selectionFrame_);
  allFilesOption_ = Named<QRadioButton>("chkAllFiles", "Include all files meeting these criteria");
  selectFilesOption_ = Named<QRadioButton>("chkSelectFiles", "Select the specific files to include");
  Exclusive(selectionFrame_, allFilesOption_, selectFilesOption_);
  selection->addWidget(
      Check("chkRecurse", "Look in sub folders (recurse from root folder)", &ProjectOptions::Recurse, true));
  selection->addWidget(allFilesOption_);
  selection->addWidget(selectFilesOption_);
  layout->addWidget(selectionFrame_);
  layout->addStretch(1);
  return tab;
}

QWidget* OptionsPage::BuildSqlObjectsTab() {
  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(Check("chkRaiseError", "Include RAISERROR events", &ProjectOptions::RAISEERROR));
  layout->addWidget(Check("chkExtendedProperties", "Use Enterprise Manager descriptions, where available",
                          &ProjectOptions::ExtendedProperties));
  auto* frame = Named<QGroupBox>("frmObjects", " Objects to document ");
  auto* kinds = new QVBoxLayout(frame);
  for (ObjectKind kind : kObjectKinds) {
    const std::string name = "chkObjects" + ObjectKindOption(kind);
    auto* box = Named<QCheckBox>(name.c_str(), ObjectKindPlural(kind).c_str());
    // These boxes are kept out of checks_; ShowOptions and ReadOptions map them through the
    // Objects string instead.
    connect(box, &QCheckBox::toggled, this, [this] {
      if (!showing_) emit OptionEdited();
    });
    kindBoxes_.emplace_back(box, kind);
    kinds->addWidget(box);
  }
  layout->addWidget(frame);
  layout->addStretch(1);
  return tab;
}

void OptionsPage::ConnectEdits() {
  auto edited = [this] {
    if (!showing_) emit OptionEdited();
  };
  // textChanged also fires on setText from code, which is why edited checks showing_.
  for (QLineEdit* box : {outputFolderBox_, outputFileNameBox_, externalListBox_})
    connect(box, &QLineEdit::textChanged, this, edited);
  connect(sourceFolderBox_, &QLineEdit::textChanged, this, [this] {
    if (!showing_) emit SourceFolderEdited();
  });
  connect(customExtensionBox_, &QLineEdit::textChanged, this, [this] {
    if (!showing_) emit MaskEdited();
  });
  connect(tabSizeList_, &QComboBox::currentIndexChanged, this, edited);
  for (QRadioButton* option : {allFilesOption_, selectFilesOption_})
    connect(option, &QRadioButton::toggled, this, edited);
  // These two switch other controls on and off whoever sets them.
  connect(includeSourceBox_, &QCheckBox::toggled, colorizeBox_, &QCheckBox::setEnabled);
  // Also calls edited, which itself stays quiet while showing_ is set; choosing the source folder
  // unchecks this button, so this one handler covers both choices.
  connect(externalListOption_, &QRadioButton::toggled, this, [this, edited](bool external) {
    EnableSourceControls(!external);
    edited();
  });
}

void OptionsPage::ShowOptions(const ProjectOptions& options, bool anyUserAllowed) {
  // showing_ stays set for the whole fill, so none of the changes below is reported as an edit.
  showing_ = true;
  sourceFolderBox_->setText(Q(options.LoadDirectory));
  outputFolderBox_->setText(Q(options.SaveDirectory));
  outputFileNameBox_->setText(Q(options.Project));
  externalListBox_->setText(Q(options.ExternalFileList));
  customExtensionBox_->setText(Q(options.CustomExtensionBox()));
  for (const auto& [box, option] : checks_) box->setChecked(options.*option);
  std::string unknown;
  // Objects that fail to parse give an empty set; unknown is filled by Parse but not read here.
  const ObjectKindSet kinds = ObjectKindSet::Parse(options.Objects, unknown).value_or(ObjectKindSet());
  for (const auto& [box, kind] : kindBoxes_)
    box->setChecked(kinds == ObjectKindSet() ? kind == ObjectKind::Procedure : kinds.Has(kind));
  // Tabs is clamped to the list's indexes: a negative value picks "1", and anything above
  // kTabItemCount - 1 picks the last item.
  tabSizeList_->setCurrentIndex(std::clamp(options.Tabs, 0, kTabItemCount - 1));
  (options.AllFiles ? allFilesOption_ : selectFilesOption_)->setChecked(true);
  (options.ExternalList ? externalListOption_ : sourceFolderOption_)->setChecked(true);
  anyUserBox_->setEnabled(anyUserAllowed);
  // Set directly as well, because setChecked on the include box emits toggled only when its state
  // really changes.
  colorizeBox_->setEnabled(options.Source);
  // Likewise explicit, since the external option's handler runs only when that button's state
  // changes.
  EnableSourceControls(!options.ExternalList);
  showing_ = false;
}

void OptionsPage::ReadOptions(ProjectOptions& options) const {
  options.LoadDirectory = S(sourceFolderBox_->text());
  options.SaveDirectory = S(outputFolderBox_->text());
  options.Project = S(outputFileNameBox_->text());
  options.ExternalFileList = S(externalListBox_->text());
  options.SetCustomExtensionBox(S(customExtensionBox_->text()));
  for (const auto& [box, option] : checks_) options.*option = box->isChecked();
  ObjectKindSet kinds;
  // With returns a new set, so the result is assigned back for each ticked box.
  for (const auto& [box, kind] : kindBoxes_)
    if (box->isChecked()) kinds = kinds.With(kind);
  options.Objects = kinds.ToString();
  // The index is stored, one less than the number shown.
  options.Tabs = tabSizeList_->currentIndex();
  options.AllFiles = allFilesOption_->isChecked();
  options.ExternalList = externalListOption_->isChecked();
}

// Writes only the file name and the two folders, leaving every other control and all enabled
// states as they are.
void OptionsPage::ShowLocations(const ProjectOptions& options) {
  showing_ = true;
  outputFileNameBox_->setText(Q(options.Project));
  sourceFolderBox_->setText(Q(options.LoadDirectory));
  outputFolderBox_->setText(Q(options.SaveDirectory));
  showing_ = false;
}

void OptionsPage::ShowSourceFolder(const std::string& folder) {
  showing_ = true;
  sourceFolderBox_->setText(Q(folder));
  showing_ = false;
}

void OptionsPage::ShowOutputLocation(const std::string& folder, const std::string& fileName) {
  showing_ = true;
  outputFolderBox_->setText(Q(folder));
  outputFileNameBox_->setText(Q(fileName));
  showing_ = false;
}

// Unlike the other Show methods this leaves showing_ clear, so the new path raises OptionEdited
// just like typing it would.
void OptionsPage::EnterExternalList(const std::string& path) { externalListBox_->setText(Q(path)); }

OptionsTab OptionsPage::CurrentTab() const { return static_cast<OptionsTab>(currentIndex()); }

void OptionsPage::SelectTab(OptionsTab tab) { setCurrentIndex(static_cast<int>(tab)); }

void OptionsPage::FocusBox(OptionsBox box) {
  // The location boxes sit on the Locations tab, so it is selected first; any box other than the
  // two folders focuses the file name.
  SelectTab(OptionsTab::Locations);
  (box == OptionsBox::SourceFolder   ? sourceFolderBox_
   : box == OptionsBox::OutputFolder ? outputFolderBox_
                                     : outputFileNameBox_)
      ->setFocus();
}

void OptionsPage::FocusExternalList() {
  SelectTab(OptionsTab::Locations);
  externalListBox_->setFocus();
}

bool OptionsPage::LocationBoxesFilled() const {
  // Only the source and output folders count; the file name and external list may be empty.
  return !sourceFolderBox_->text().isEmpty() && !outputFolderBox_->text().isEmpty();
}

void OptionsPage::ShowLocationsHint(const std::string& hint) {
  locationsHint_->setText(Q(hint));
  // An empty hint hides the label.
  locationsHint_->setVisible(!hint.empty());
}

void OptionsPage::EnableSourceControls(bool on) {
  // The source controls and the external-list controls are always set to opposite states, so only
  // one way of giving the source files can be edited.
  for (QWidget* w : std::initializer_list<QWidget*>{sourceFolderLabel_, sourceFolderBox_, browseSourceButton_,
                                                    fileTypesFrame_, selectionFrame_})
    w->setEnabled(on);
  for (QWidget* w : std::initializer_list<QWidget*>{externalListLabel_, externalListBox_, browseExternalButton_})
    w->setEnabled(!on);
}

}  // namespace tessary::gui
