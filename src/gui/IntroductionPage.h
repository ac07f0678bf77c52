#pragma once
// Step 1: the list of steps and the choice of a previous project (the recent-projects list,
// "Load" and "Browse").
#include <QWidget>
#include <string>

#include "app/RecentProjects.h"

class QComboBox;
class QPushButton;

namespace tessary::gui {

class IntroductionPage : public QWidget {
  Q_OBJECT

 public:
  IntroductionPage();
  // Fills the drop-down, sorted, and shows the project used last; an empty list disables it
  // and "Load".
  void ShowRecentProjects(const MRUFiles& projects);
  std::string ChosenProject() const;
  QPushButton* LoadButton() const { return loadButton_; }

 signals:
  void LoadRequested();
  void BrowseRequested();

 private:
  QComboBox* recentProjects_ = nullptr;
  QPushButton* loadButton_ = nullptr;
};

}  // namespace tessary::gui
