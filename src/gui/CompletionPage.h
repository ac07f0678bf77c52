#pragma once
// Step 5: what to do after a run (exit, another project, change the options, run again).
#include <QWidget>

class QRadioButton;

namespace tessary::gui {

enum class CompletionChoice { Exit, OtherProject, ChangeOptions, Rerun };

class CompletionPage : public QWidget {
  Q_OBJECT

 public:
  CompletionPage();
  CompletionChoice Choice() const;
  // Selects "Exit Tessary".
  void Reset();

 signals:
  void ChoiceChanged(CompletionChoice choice);

 private:
  QRadioButton* exitOption_ = nullptr;
  QRadioButton* otherProjectOption_ = nullptr;
  QRadioButton* changeOptionsOption_ = nullptr;
  QRadioButton* rerunOption_ = nullptr;
};

}  // namespace tessary::gui
