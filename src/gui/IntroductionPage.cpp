/*
 * Builds the first wizard page: a fixed list of the steps and a frame for reopening a recent
 * project. Load and Browse only emit signals, leaving the loading to whatever is connected to
 * them. ShowRecentProjects fills the drop-down that ChosenProject later reads.
 */
#include "gui/IntroductionPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/NamedWidgets.h"
#include "gui/QtText.h"

namespace tessary::gui {

IntroductionPage::IntroductionPage() {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      Named<QLabel>("lblSteps",
                    "Step 1 - Introduction\n\nStep 2 - Select project options\n\nStep 3 - Select files to "
                    "process\n\nStep 4 - Produce output"));
  auto* frame = Named<QGroupBox>("frmPrevious", " Select Previous Project ");
  frame->setToolTip("Select a previous project, or press Next for a new project");
  auto* grid = new QGridLayout(frame);
  grid->addWidget(new QLabel("Recent Projects:"), 0, 0);
  recentProjects_ = Named<QComboBox>("edtPreviousProjects");
  recentProjects_->setToolTip("Select a recent project");
  grid->addWidget(recentProjects_, 0, 1);
  loadButton_ = Button("btnLoadPrevious", "Load", "Load the selected project");
  auto* browse = Button("btnBrowsePrevious", "Browse", "Browse for a previous project");
  grid->addWidget(loadButton_, 0, 2);
  grid->addWidget(browse, 0, 3);
  grid->setColumnStretch(1, 1);
  layout->addStretch(1);
  layout->addWidget(frame);
  // The clicks are forwarded as signals unchanged; this page opens no file itself.
  connect(loadButton_, &QPushButton::clicked, this, &IntroductionPage::LoadRequested);
  connect(browse, &QPushButton::clicked, this, &IntroductionPage::BrowseRequested);
}

void IntroductionPage::ShowRecentProjects(const MRUFiles& projects) {
  recentProjects_->clear();
  QStringList names;
  for (const auto& entry : projects) names << Q(entry.Name);
  // Names are sorted without regard to case, so the list order says nothing about use; the
  // last-used project is then chosen by its text.
  names.sort(Qt::CaseInsensitive);
  recentProjects_->addItems(names);
  const QString recent = Q(projects.MostRecentName());
  // With no most-recent name, the first sorted entry, which addItems made current, stays selected.
  if (!recent.isEmpty()) recentProjects_->setCurrentText(recent);
  recentProjects_->setEnabled(!names.isEmpty());
  loadButton_->setEnabled(!names.isEmpty());
}

// The current text of the drop-down; it is empty when the list has no entries.
std::string IntroductionPage::ChosenProject() const { return S(recentProjects_->currentText()); }

}  // namespace tessary::gui
