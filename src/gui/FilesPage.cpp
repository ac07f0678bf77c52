#include "gui/FilesPage.h"

#include <QStyle>
#include <utility>
#include <vector>

#include "gui/QtText.h"

namespace tessary::gui {

namespace {

constexpr int kNodeRole = Qt::UserRole + 1;

FileNode* NodeOf(const QTreeWidgetItem* item) {
  return static_cast<FileNode*>(item->data(0, kNodeRole).value<void*>());
}

}  // namespace

FilesPage::FilesPage() {
  setObjectName("tvwFiles");
  setHeaderHidden(true);
  setUniformRowHeights(true);
  connect(this, &QTreeWidget::itemChanged, this, &FilesPage::OnItemChanged);
}

void FilesPage::ShowTree(FileSelection& selection) {
  selection_ = &selection;
  redrawing_ = true;
  clear();
  if (FileNode* root = selection.Root()) {
    std::vector<std::pair<FileNode*, QTreeWidgetItem*>> pending{{root, nullptr}};
    while (!pending.empty()) {
      auto [node, parent] = pending.back();
      pending.pop_back();
      auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(node)));
      item->setIcon(0, style()->standardIcon(node->IsFolder() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
      for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it) pending.push_back({it->get(), item});
    }
    topLevelItem(0)->setExpanded(true);
  }
  redrawing_ = false;
  RedrawTicks();
}

void FilesPage::ClearTree() {
  redrawing_ = true;
  clear();
  redrawing_ = false;
}

void FilesPage::RedrawTicks() {
  redrawing_ = true;
  std::vector<QTreeWidgetItem*> pending;
  for (int i = 0; i < topLevelItemCount(); ++i) pending.push_back(topLevelItem(i));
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
  if (redrawing_ || column != 0) return;
  FileNode* node = NodeOf(item);
  const bool ticked = item->checkState(0) == Qt::Checked;
  if (node->Ticked == ticked) return;
  selection_->UserTick(node, ticked);
  RedrawTicks();
}

}  // namespace tessary::gui
