#pragma once
// Step 3: the tree of the source folder, one check box per folder and file. The tree shows the
// FileSelection's nodes; a tick goes to the selection, which ticks or unticks the folders around
// it, and the tree is redrawn from it. A folder without matching files says so above the tree.
#include <QWidget>
#include <string>

#include "app/FileSelection.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessary::gui {

class FilesPage : public QWidget {
  Q_OBJECT

 public:
  FilesPage();
  // Builds the tree from the selection's nodes; noFilesText is shown when it has none.
  void ShowTree(FileSelection& selection, const std::string& noFilesText);
  void ClearTree();
  void FocusTree();

 signals:
  void TicksChanged();  // the ticks were redrawn (after ShowTree or a tick)

 private:
  void RedrawTicks();
  void OnItemChanged(QTreeWidgetItem* item, int column);

  QLabel* notice_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  FileSelection* selection_ = nullptr;
  bool redrawing_ = false;  // items are being set from the selection: their changes are not ticks
};

}  // namespace tessary::gui
