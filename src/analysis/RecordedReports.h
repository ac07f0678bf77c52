#pragma once
// Reports made on a thread of its own, kept to be made again in their turn on the run's thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "foundation/ErrorHandler.h"
#include "foundation/UserInterface.h"

namespace tessary::inline analysis {

// What the host and the progress were told, with the run-log lines written between, kept to be
// told again in the same order on another thread. Messages are answered OK.
class RecordedReports : public UserInterface, public AnalysisProgress {
 public:
  explicit RecordedReports(const LogRecording& log) : log_(&log) {}
  MsgResult Message(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) override;
  void Yield() override;
  void FilePercentage(int32_t percent) override;
  void Status(const std::string& text) override;
  void CurrentProc(const std::string& name) override;
  // A place among the reports where the run's thread does its own part of the work: Replay calls
  // mark(k) there for the k-th place marked.
  void Mark();
  // The log lines the recording holds, taken when the work is done.
  void KeepLog(std::vector<LogRecording::Line> lines) {
    lines_ = std::move(lines);
    log_ = nullptr;
  }
  void Replay(
      UserInterface& host, AnalysisProgress& progress, const std::function<void(size_t)>& mark = [](size_t) {}) const;
  // About the bytes the recording holds.
  size_t Bytes() const;

 private:
  // One report as a plain record: what was told and its words, so that a long run of yields and
  // percentages costs no more than its records to keep and to tell again.
  enum class Kind : uint8_t { Message, Yield, FilePercentage, Status, CurrentProc, Mark };
  struct Asked {  // a message's parts beside its text
    std::string Title;
    MsgButtons Buttons;
    MsgIcon Icon;
  };
  struct Report {
    Kind What;
    int32_t Percent = 0;                 // a percentage, or the yields of a run
    std::string Text;                    // a message's text, a status, a procedure's name
    std::unique_ptr<const Asked> Parts;  // a message's; the other reports go without
  };
  void Add(Kind what, int32_t percent = 0, std::string text = {}, std::unique_ptr<const Asked> parts = {});
  void Tell(const Report& report, UserInterface& host, AnalysisProgress& progress) const;

  const LogRecording* log_;
  std::vector<Report> reports_;
  std::vector<size_t> linesBefore_;  // of each report, the log lines written before it
  std::vector<LogRecording::Line> lines_;
};

}  // namespace tessary::inline analysis
