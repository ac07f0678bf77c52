#pragma once
// Questions of the core answered with real message boxes; yielding processes pending events so
// labels repaint and Cancel stays alive during a run.
#include <QWidget>

#include "foundation/UserInterface.h"

namespace tessary::gui {

class QtHost : public UserInterface {
 public:
  explicit QtHost(QWidget* parent = nullptr) : parent_(parent) {}
  MsgResult Message(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) override;
  void Yield() override;

 private:
  QWidget* parent_;
};

}  // namespace tessary::gui
