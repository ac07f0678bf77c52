#pragma once
// Step 3: the tree of the source folder, one check box per folder and file. The tree shows the
// FileSelection's nodes; a tick goes to the selection, which ticks or unticks the folders around
// it, and the tree is redrawn from it.
#include <QTreeWidget>

#include "app/FileSelection.h"

namespace tessary::gui {

class FilesPage : public QTreeWidget {
  Q_OBJECT

 public:
  FilesPage();
  // Builds the tree from the selection's nodes.
  void ShowTree(FileSelection& selection);
  void ClearTree();

 signals:
  void TicksChanged();  // the ticks were redrawn (after ShowTree or a tick)

 private:
  void RedrawTicks();
  void OnItemChanged(QTreeWidgetItem* item, int column);

  FileSelection* selection_ = nullptr;
  bool redrawing_ = false;  // items are being set from the selection: their changes are not ticks
};

}  // namespace tessary::gui
