/*
 * Records each host and progress call as a Report, together with how many run-log lines had been
 * written before it, so that Replay can tell them again in their turn among the kept lines. Add is
 * the one path that appends, which keeps reports_ and linesBefore_ the same length. Every record
 * reads log_->Count(), so recording happens before KeepLog, which takes the lines and drops the
 * log pointer. Bytes gives the size of the recording once it is kept.
 */
#include "analysis/RecordedReports.h"

#include <utility>

namespace tessary::inline analysis {

void RecordedReports::Add(Kind what, int32_t percent, std::string text, std::unique_ptr<const Asked> parts) {
  // reports_[k] and linesBefore_[k] describe the same report; Yield and Replay index both by k.
  reports_.push_back({what, percent, std::move(text), std::move(parts)});
  linesBefore_.push_back(log_->Count());
}

MsgResult RecordedReports::Message(const std::string& text, const std::string& title, MsgButtons buttons,
                                   MsgIcon icon) {
  Add(Kind::Message, 0, text, std::make_unique<const Asked>(Asked{title, buttons, icon}));
  // No one is asked: the answer is always OK, and the message is shown only when replayed.
  return MsgResult::OK;
}

// A run of yields with no log line between is kept as one report that counts them: splitting a
// script of a million batches yields about as often.
void RecordedReports::Yield() {
  // Merges only when the last record is a yield and the log count is unchanged: three yields in a
  // row give one record with Percent 3, but a log line between them starts a new record.
  if (!reports_.empty() && reports_.back().What == Kind::Yield && linesBefore_.back() == log_->Count()) {
    ++reports_.back().Percent;
    return;
  }
  Add(Kind::Yield, 1);
}

void RecordedReports::FilePercentage(int32_t percent) { Add(Kind::FilePercentage, percent); }

void RecordedReports::Status(const std::string& text) { Add(Kind::Status, 0, text); }

void RecordedReports::CurrentProc(const std::string& name) { Add(Kind::CurrentProc, 0, name); }

void RecordedReports::Mark() { Add(Kind::Mark); }

// Tells one report other than a mark again.
void RecordedReports::Tell(const Report& report, UserInterface& host, AnalysisProgress& progress) const {
  switch (report.What) {
    case Kind::Message:
      host.Message(report.Text, report.Parts->Title, report.Parts->Buttons, report.Parts->Icon);
      break;
    case Kind::Yield:
      // For a yield record Percent holds its count, so 3 replays as three calls.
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
  size_t marks = 0;
  // marks counts the Mark records met so far, giving 0, 1, 2 to mark in recorded order.
  WriteLogAgain(lines_, linesBefore_, [&](size_t k) {
    if (reports_[k].What == Kind::Mark)
      mark(marks++);
    else
      Tell(reports_[k], host, progress);
  });
}

size_t RecordedReports::Bytes() const {
  // Each report costs its record plus its linesBefore_ entry; only messages add an Asked and its
  // title.
  size_t bytes = reports_.size() * (sizeof(Report) + sizeof(size_t));
  for (const Report& report : reports_)
    bytes += report.Text.size() + (report.Parts ? sizeof(Asked) + report.Parts->Title.size() : 0);
  for (const LogRecording::Line& line : lines_) bytes += sizeof line + line.Text.size();
  return bytes;
}

}  // namespace tessary::inline analysis
