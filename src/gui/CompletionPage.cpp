/*
 * Builds the last wizard page from four radio buttons and reports which one is checked. Each
 * button's toggle emits ChoiceChanged only for the button turning on, so one change of selection
 * gives one signal carrying the new choice. Choice reads the buttons in a fixed order and falls
 * back to Exit, and Reset puts the page back on Exit.
 */
#include "gui/CompletionPage.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/NamedWidgets.h"

namespace tessary::gui {

CompletionPage::CompletionPage() {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Processing has completed.  Please select from one of the following options:"));
  exitOption_ = Named<QRadioButton>("btnExit", "Exit Tessary");
  otherProjectOption_ = Named<QRadioButton>("btnRestart", "Select a different project, or define a new project");
  changeOptionsOption_ = Named<QRadioButton>("btnReload", "Reload the current project and change project options");
  rerunOption_ = Named<QRadioButton>("btnRerun", "Rerun the current project with all current processing options");
  for (auto* option : {exitOption_, otherProjectOption_, changeOptionsOption_, rerunOption_}) {
    layout->addWidget(option);
    connect(option, &QRadioButton::toggled, this, [this](bool on) {
      // toggled fires for the button going off as well as the one going on; filtering on "on"
      // keeps it to one emission, made once the new button is already checked.
      if (on) emit ChoiceChanged(Choice());
    });
  }
  layout->addStretch(1);
}

CompletionChoice CompletionPage::Choice() const {
  if (otherProjectOption_->isChecked()) return CompletionChoice::OtherProject;
  if (changeOptionsOption_->isChecked()) return CompletionChoice::ChangeOptions;
  if (rerunOption_->isChecked()) return CompletionChoice::Rerun;
  // Exit is also the answer when no button is checked, as before Reset is first called.
  return CompletionChoice::Exit;
}

void CompletionPage::Reset() { exitOption_->setChecked(true); }

}  // namespace tessary::gui
