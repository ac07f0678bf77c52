#pragma once
// Step 4: what the run is doing. The page is the run's observer: it shows the project summary,
// the file being read, the two progress bars, the current action and the finish estimate, and
// passes on what concerns the rest of the window (the header, the busy state, Cancel).
#include <QWidget>

#include "run/RunDriver.h"

class QFrame;
class QLabel;
class QProgressBar;

namespace tessary::gui {

class ProcessingPage : public QWidget, public RunObserver {
  Q_OBJECT

 public:
  ProcessingPage();
  // Before a run: the project, destination and source; the file bar hidden, nothing shown yet.
  void ShowProject(const std::string& outputFileName, const std::string& outputFolder, const std::string& sourceFolder);

  void OutputSummary(const std::string& text) override;
  void Header(const std::string& text) override;
  void Activity(const std::string& text) override;
  void InputSource(const std::string& text) override;
  void OverallProgress(int32_t percent) override;
  void OverallProgressFrame(bool visible) override;
  void FileProgress(int32_t percent) override;
  void FileProgressFrame(bool visible) override;
  void FinishEstimate(const std::string& text) override;
  void Busy(bool busy) override;
  void CancelEnabled(bool enabled) override;
  void CompilerRunning(bool running) override;

 signals:
  void HeaderChanged(const QString& text);
  void BusyChanged(bool busy);
  void CancelAllowed(bool allowed);

 private:
  QLabel* projectLabel_ = nullptr;
  QLabel* inputLabel_ = nullptr;
  QLabel* finishEstimate_ = nullptr;
  QFrame* overallFrame_ = nullptr;
  QProgressBar* overallBar_ = nullptr;
  QLabel* activityLabel_ = nullptr;
  QFrame* fileFrame_ = nullptr;
  QProgressBar* fileBar_ = nullptr;
};

}  // namespace tessary::gui
