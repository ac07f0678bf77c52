#pragma once
// Step 2: the project's options on four tabs (locations, project options, file types, SQL
// objects). The page shows a ProjectOptions and reads the controls back into one; what an edit
// means for the rest of the wizard it says through its signals.
#include <QTabWidget>
#include <utility>
#include <vector>

#include "model/SqlObjects.h"
#include <string>
#include <vector>

#include "app/ProjectOptions.h"
#include "app/WizardRules.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tessary::gui {

class OptionsPage : public QTabWidget {
  Q_OBJECT

 public:
  OptionsPage();

  // Sets every control; no signal is sent while it does.
  void ShowOptions(const ProjectOptions& options, bool anyUserAllowed);
  void ReadOptions(ProjectOptions& options) const;
  // The three location boxes after validation trimmed or completed them (no signal).
  void ShowLocations(const ProjectOptions& options);
  // A folder or output location chosen with a browse button (no signal).
  void ShowSourceFolder(const std::string& folder);
  void ShowOutputLocation(const std::string& folder, const std::string& fileName);
  // An external list chosen with its browse button: as if typed.
  void EnterExternalList(const std::string& path);

  OptionsTab CurrentTab() const;
  void SelectTab(OptionsTab tab);
  // Shows the locations tab and puts the focus in the box.
  void FocusBox(OptionsBox box);
  void FocusExternalList();
  bool LocationBoxesFilled() const;
  // Why the locations cannot be used yet ("" hides the hint).
  void ShowLocationsHint(const std::string& hint);

 signals:
  void OptionEdited();        // any option but the ones below
  void SourceFolderEdited();  // the source folder box
  void MaskEdited();          // a file type, the custom extension or "Look in sub folders"
  void BrowseSourceRequested();
  void BrowseOutputRequested();
  void BrowseExternalRequested();

 private:
  QWidget* BuildLocationsTab();
  QWidget* BuildProjectOptionsTab();
  QWidget* BuildFileTypesTab();
  QWidget* BuildSqlObjectsTab();
  // A check box bound to its option; mask boxes send MaskEdited, the others OptionEdited.
  QCheckBox* Check(const char* name, const char* caption, bool ProjectOptions::*option, bool mask = false);
  void ConnectEdits();
  void EnableSourceControls(bool on);

  struct CheckBinding {
    QCheckBox* Box;
    bool ProjectOptions::*Option;
  };
  std::vector<CheckBinding> checks_;
  // The kinds of objects documented, one box each (ProjectOptions::Objects).
  std::vector<std::pair<QCheckBox*, ObjectKind>> kindBoxes_;
  bool showing_ = false;  // controls are being set from options: their edits send nothing

  QRadioButton* sourceFolderOption_ = nullptr;
  QRadioButton* externalListOption_ = nullptr;
  QLabel* sourceFolderLabel_ = nullptr;
  QLineEdit* sourceFolderBox_ = nullptr;
  QPushButton* browseSourceButton_ = nullptr;
  QLabel* externalListLabel_ = nullptr;
  QLineEdit* externalListBox_ = nullptr;
  QPushButton* browseExternalButton_ = nullptr;
  QLineEdit* outputFolderBox_ = nullptr;
  QLineEdit* outputFileNameBox_ = nullptr;
  QLabel* locationsHint_ = nullptr;

  QCheckBox* anyUserBox_ = nullptr;
  QCheckBox* includeSourceBox_ = nullptr;
  QCheckBox* colorizeBox_ = nullptr;
  QComboBox* tabSizeList_ = nullptr;

  QGroupBox* fileTypesFrame_ = nullptr;
  QGroupBox* selectionFrame_ = nullptr;
  QLineEdit* customExtensionBox_ = nullptr;
  QRadioButton* allFilesOption_ = nullptr;
  QRadioButton* selectFilesOption_ = nullptr;
};

}  // namespace tessary::gui
