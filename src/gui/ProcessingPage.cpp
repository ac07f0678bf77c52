/*
 * Builds the run page and turns each RunObserver call into a change of its own labels and bars.
 * Calls that concern the rest of the window (the header, the busy state, Cancel) go out as signals
 * instead of touching other widgets. Each progress bar sits in a frame of its own, so the run can
 * hide a bar at zero while its frame stays, or hide the whole frame. ShowProject resets the page
 * before a run, and the observer calls then update it as the run goes.
 */
#include "gui/ProcessingPage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "foundation/VbText.h"
#include "gui/NamedWidgets.h"
#include "gui/QtText.h"

namespace tessary::gui {

namespace {

// A bar in a frame of its own: the run shows and hides the frame and the bar separately.
QFrame* FramedBar(const char* frameName, const char* barName, QProgressBar*& bar) {
  auto* frame = Named<QFrame>(frameName);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  bar = Named<QProgressBar>(barName);
  // Values are percentages. CompilerRunning narrows the file bar's range to 0..0 while the
  // compiler works and sets it back to 0..100 afterwards.
  bar->setRange(0, 100);
  bar->setTextVisible(true);
  layout->addWidget(bar);
  return frame;
}

// Run texts may carry CRLF line ends. They become plain LF before they reach a label or the
// header.
QString Lines(const std::string& text) { return Q(vb::Replace(text, "\r\n", "\n")); }

}  // namespace

ProcessingPage::ProcessingPage() {
  auto* layout = new QVBoxLayout(this);
  projectLabel_ = Named<QLabel>("lblOutput");
  inputLabel_ = Named<QLabel>("lblInput");
  inputLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(projectLabel_);
  layout->addWidget(inputLabel_);
  layout->addSpacing(8);
  auto* progressRow = new QHBoxLayout;
  progressRow->addWidget(new QLabel("Progress:"));
  finishEstimate_ = Named<QLabel>("lblFinishTime");
  finishEstimate_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  progressRow->addWidget(finishEstimate_, 1);
  layout->addLayout(progressRow);
  overallFrame_ = FramedBar("frmOverall", "prgOverall", overallBar_);
  layout->addWidget(overallFrame_);
  activityLabel_ = Named<QLabel>("lblProcName");
  activityLabel_->setWordWrap(true);
  layout->addWidget(activityLabel_);
  fileFrame_ = FramedBar("frmFile", "prgFile", fileBar_);
  layout->addWidget(fileFrame_);
  layout->addStretch(1);
}

void ProcessingPage::ShowProject(const std::string& outputFileName, const std::string& outputFolder,
                                 const std::string& sourceFolder) {
  // This summary stays until the run sends its own through OutputSummary.
  projectLabel_->setText(Q("Project Name: " + outputFileName + "\n\nDestination: " + outputFolder));
  inputLabel_->setText(Q("Source: " + sourceFolder));
  // The file frame stays hidden until the run asks for it. The overall bar starts at 0, with no
  // estimate and no action text yet.
  fileFrame_->hide();
  overallFrame_->show();
  overallBar_->setValue(0);
  finishEstimate_->clear();
  activityLabel_->clear();
}

void ProcessingPage::OutputSummary(const std::string& text) { projectLabel_->setText(Lines(text)); }
void ProcessingPage::Header(const std::string& text) { emit HeaderChanged(Lines(text)); }
void ProcessingPage::Activity(const std::string& text) { activityLabel_->setText(Q(text)); }
void ProcessingPage::InputSource(const std::string& text) { inputLabel_->setText(Q(text)); }

void ProcessingPage::OverallProgress(int32_t percent) {
  // A percent of 0 or less hides the bar itself. The frame's visibility is set only by
  // OverallProgressFrame.
  overallBar_->setVisible(percent > 0);
  overallBar_->setValue(percent);
}

void ProcessingPage::OverallProgressFrame(bool visible) { overallFrame_->setVisible(visible); }

void ProcessingPage::FileProgress(int32_t percent) {
  // The rule is the same as for the overall bar: at 0 the bar is hidden, and FileProgressFrame
  // alone shows or hides its frame.
  fileBar_->setVisible(percent > 0);
  fileBar_->setValue(percent);
}

void ProcessingPage::FileProgressFrame(bool visible) { fileFrame_->setVisible(visible); }
void ProcessingPage::FinishEstimate(const std::string& text) { finishEstimate_->setText(Q(text)); }
void ProcessingPage::Busy(bool busy) { emit BusyChanged(busy); }
void ProcessingPage::CancelEnabled(bool enabled) { emit CancelAllowed(enabled); }

// The compiler says nothing of how far it is: the lower bar shows that it works.
void ProcessingPage::CompilerRunning(bool running) {
  // A 0..0 range makes Qt draw a moving busy bar instead of a percentage. Bar and frame are shown
  // together because FileProgress may have hidden the bar at 0. When the compiler ends, the range
  // returns to 0..100 and both are hidden.
  fileBar_->setRange(0, running ? 0 : 100);
  fileBar_->setVisible(running);
  fileFrame_->setVisible(running);
}

}  // namespace tessary::gui
