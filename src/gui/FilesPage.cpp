/*
 * Mirrors a FileSelection's node tree in a QTreeWidget whose items carry a raw pointer to their
 * FileNode. ShowTree rebuilds the items, RedrawTicks copies each node's text and tick onto its
 * item, and OnItemChanged hands a user's tick to the selection and then redraws everything. The
 * redrawing_ flag tells the code's own item changes from the user's. The nodes must outlive the
 * items, which hold only pointers.
 */
#include "gui/FilesPage.h"

#include <QLabel>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "gui/NamedWidgets.h"
#include "gui/QtText.h"

namespace tessary::gui {

namespace {

// A role past Qt::UserRole, so the stored pointer does not clash with Qt's own item data.
constexpr int kNodeRole = Qt::UserRole + 1;

FileNode* NodeOf(const QTreeWidgetItem* item) {
  // The pointer comes back from a void*, so only items built by ShowTree may be passed in.
  return static_cast<FileNode*>(item->data(0, kNodeRole).value<void*>());
}

}  // namespace

FilesPage::FilesPage() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  notice_ = Named<QLabel>("lblNoFiles");
  notice_->setWordWrap(true);
  notice_->hide();
  tree_ = Named<QTreeWidget>("tvwFiles");
  tree_->setHeaderHidden(true);
  tree_->setUniformRowHeights(true);
  layout->addWidget(notice_);
  layout->addWidget(tree_, 1);
  connect(tree_, &QTreeWidget::itemChanged, this, &FilesPage::OnItemChanged);
}

void FilesPage::ShowTree(FileSelection& selection, const std::string& noFilesText) {
  selection_ = &selection;
  notice_->setText(Q(noFilesText));
  notice_->setVisible(!selection.Root());
  // Clearing and filling the tree emit itemChanged; redrawing_ makes OnItemChanged ignore them.
  redrawing_ = true;
  tree_->clear();
  if (FileNode* root = selection.Root()) {
    // Depth-first walk with an explicit stack of (node, parent item) pairs; the root has no parent
    // item and becomes the single top-level item.
    std::vector<std::pair<FileNode*, QTreeWidgetItem*>> pending{{root, nullptr}};
    while (!pending.empty()) {
      auto [node, parent] = pending.back();
      pending.pop_back();
      auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(node)));
      item->setIcon(0, style()->standardIcon(node->IsFolder() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
      // Children are pushed in reverse so they pop, and so get appended, in their own order:
      // children A, B, C are pushed C, B, A and A comes off first.
      for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it) pending.push_back({it->get(), item});
    }
    tree_->topLevelItem(0)->setExpanded(true);
  }
  redrawing_ = false;
  // Text and check states are set in a second pass rather than while the items are built.
  RedrawTicks();
}

void FilesPage::ClearTree() {
  redrawing_ = true;
  tree_->clear();
  redrawing_ = false;
  notice_->hide();
}

void FilesPage::FocusTree() { tree_->setFocus(); }

void FilesPage::RedrawTicks() {
  redrawing_ = true;
  std::vector<QTreeWidgetItem*> pending;
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) pending.push_back(tree_->topLevelItem(i));
  while (!pending.empty()) {
    QTreeWidgetItem* item = pending.back();
    pending.pop_back();
    const FileNode* node = NodeOf(item);
    item->setText(0, Q(node->Text));
    item->setCheckState(0, node->Ticked ? Qt::Checked : Qt::Unchecked);
    for (int i = 0; i < item->childCount(); ++i) pending.push_back(item->child(i));
  }
  redrawing_ = false;
  emit TicksChanged();
}

void FilesPage::OnItemChanged(QTreeWidgetItem* item, int column) {
  // Changes made during a redraw, or in any column but 0, are not ticks from the user.
  if (redrawing_ || column != 0) return;
  FileNode* node = NodeOf(item);
  const bool ticked = item->checkState(0) == Qt::Checked;
  // A state that already matches the node was not a tick toggle, so nothing goes to the selection.
  if (node->Ticked == ticked) return;
  selection_->UserTick(node, ticked);
  // The whole tree is redrawn because UserTick may also change the ticks of the folders around the
  // node.
  RedrawTicks();
}

}  // namespace tessary::gui
