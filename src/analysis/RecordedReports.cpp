#include "analysis/RecordedReports.h"

#include <utility>

namespace tessary::inline analysis {

void RecordedReports::Add(std::function<void(UserInterface&, AnalysisProgress&)> tell) {
  reports_.push_back({log_->Count(), std::move(tell)});
}

MsgResult RecordedReports::Message(const std::string& text, const std::string& title, MsgButtons buttons,
                                   MsgIcon icon) {
  Add([=](UserInterface& host, AnalysisProgress&) { host.Message(text, title, buttons, icon); });
  return MsgResult::OK;
}

void RecordedReports::Yield() {
  Add([](UserInterface& host, AnalysisProgress&) { host.Yield(); });
}

void RecordedReports::FilePercentage(int32_t percent) {
  Add([percent](UserInterface&, AnalysisProgress& progress) { progress.FilePercentage(percent); });
}

void RecordedReports::Status(const std::string& text) {
  Add([text](UserInterface&, AnalysisProgress& progress) { progress.Status(text); });
}

void RecordedReports::CurrentProc(const std::string& name) {
  Add([name](UserInterface&, AnalysisProgress& progress) { progress.CurrentProc(name); });
}

void RecordedReports::Mark() { Add({}); }

void RecordedReports::Replay(UserInterface& host, AnalysisProgress& progress,
                             const std::function<void(size_t)>& mark) const {
  std::vector<size_t> before;
  for (const Report& report : reports_) before.push_back(report.LinesBefore);
  size_t marks = 0;
  WriteLogAgain(lines_, before, [&](size_t k) {
    if (reports_[k].Tell) {
      reports_[k].Tell(host, progress);
    } else {
      mark(marks++);
    }
  });
}

size_t RecordedReports::Bytes() const {
  size_t bytes = reports_.size() * sizeof(Report);
  for (const LogRecording::Line& line : lines_) bytes += sizeof line + line.Text.size();
  return bytes;
}

}  // namespace tessary::inline analysis
