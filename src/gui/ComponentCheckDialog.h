#pragma once
// The first window: the check of installed components. It shows itself only when something is
// missing; otherwise the wizard opens at once.
#include <QDialog>
#include <functional>
#include <map>

#include "app/ComponentCheck.h"
#include "foundation/UserInterface.h"

class QLabel;
class QPushButton;

namespace tessary::gui {

class ComponentCheckDialog : public QDialog {
  Q_OBJECT

 public:
  // openWizard is called when the user goes on (or at once when nothing is missing).
  ComponentCheckDialog(ComponentCheck& check, UserInterface& host, std::function<void()> openWizard,
                       QWidget* parent = nullptr);
  // Runs the check: true when the form must be shown (something is missing).
  bool Start();
  bool AllPresent() const { return check_.AllPresent; }

 private:
  void ShowRows();
  void OnRefresh();
  void OnContinue();
  void OnLocate(const ComponentRow& row);

  ComponentCheck& check_;
  UserInterface& host_;
  std::function<void()> openWizard_;
  struct RowWidgets {
    QLabel* Missing;
    QLabel* Installed;
    QPushButton* Locate;
    QLabel* Detail;
  };
  std::map<std::string, RowWidgets> rows_;
};

}  // namespace tessary::gui
