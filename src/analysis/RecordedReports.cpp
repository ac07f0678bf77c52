#include "analysis/RecordedReports.h"

#include <utility>

namespace tessary::inline analysis {

void RecordedReports::Add(Kind what, int32_t percent, std::string text) {
  reports_.push_back({log_->Count(), what, percent, std::move(text)});
}

MsgResult RecordedReports::Message(const std::string& text, const std::string& title, MsgButtons buttons,
                                   MsgIcon icon) {
  Add(Kind::Message, 0, text);
  asked_.push_back({title, buttons, icon});
  return MsgResult::OK;
}

// A run of yields with no log line between is kept as one report that counts them: splitting a
// script of a million batches yields about as often.
void RecordedReports::Yield() {
  if (!reports_.empty() && reports_.back().What == Kind::Yield && reports_.back().LinesBefore == log_->Count()) {
    ++reports_.back().Percent;
    return;
  }
  Add(Kind::Yield, 1);
}

void RecordedReports::FilePercentage(int32_t percent) { Add(Kind::FilePercentage, percent); }

void RecordedReports::Status(const std::string& text) { Add(Kind::Status, 0, text); }

void RecordedReports::CurrentProc(const std::string& name) { Add(Kind::CurrentProc, 0, name); }

void RecordedReports::Mark() { Add(Kind::Mark); }

// Tells one report other than a mark again; asked counts the messages told so far.
void RecordedReports::Tell(const Report& report, UserInterface& host, AnalysisProgress& progress,
                           size_t& asked) const {
  switch (report.What) {
    case Kind::Message: {
      const Asked& parts = asked_[asked++];
      host.Message(report.Text, parts.Title, parts.Buttons, parts.Icon);
      break;
    }
    case Kind::Yield:
      for (int32_t k = 0; k < report.Percent; ++k) host.Yield();
      break;
    case Kind::FilePercentage:
      progress.FilePercentage(report.Percent);
      break;
    case Kind::Status:
      progress.Status(report.Text);
      break;
    case Kind::CurrentProc:
      progress.CurrentProc(report.Text);
      break;
    case Kind::Mark:
      break;
  }
}

void RecordedReports::Replay(UserInterface& host, AnalysisProgress& progress,
                             const std::function<void(size_t)>& mark) const {
  std::vector<size_t> before;
  before.reserve(reports_.size());
  for (const Report& report : reports_) before.push_back(report.LinesBefore);
  size_t marks = 0;
  size_t asked = 0;
  WriteLogAgain(lines_, before, [&](size_t k) {
    if (reports_[k].What == Kind::Mark)
      mark(marks++);
    else
      Tell(reports_[k], host, progress, asked);
  });
}

size_t RecordedReports::Bytes() const {
  size_t bytes = reports_.size() * sizeof(Report) + asked_.size() * sizeof(Asked);
  for (const Report& report : reports_) bytes += report.Text.size();
  for (const Asked& parts : asked_) bytes += parts.Title.size();
  for (const LogRecording::Line& line : lines_) bytes += sizeof line + line.Text.size();
  return bytes;
}

}  // namespace tessary::inline analysis
