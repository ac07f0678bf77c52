#include "analysis/RecordedReports.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace tessary::test {

namespace {

// What a host and a progress were told, with the log lines written between, in order.
class Told : public UserInterface, public AnalysisProgress {
 public:
  explicit Told(const LogCapture& log) : log_(log) {}
  MsgResult Message(const std::string& text, const std::string&, MsgButtons, MsgIcon) override {
    Note("message " + text);
    return MsgResult::OK;
  }
  void Yield() override { Note("yield"); }
  void Status(const std::string& text) override { Note("status " + text); }
  std::vector<std::string> Events;

 private:
  // Notes the log lines written since the last event, then the event.
  void Note(const std::string& event) {
    const std::vector<std::string> lines = log_.Lines();
    for (size_t i = linesSeen_; i < lines.size(); ++i) Events.push_back("log " + lines[i]);
    linesSeen_ = lines.size();
    Events.push_back(event);
  }
  const LogCapture& log_;
  size_t linesSeen_ = 0;
};

}  // namespace

// Runs of yields are kept as counts; told again, they come as many times as they were made, with
// the log lines and other reports in between where they were.
TEST(RecordedReports, ReportsAreToldAgainInTheirOrderWithTheLogLinesBetween) {
  LogCapture log;
  std::unique_ptr<RecordedReports> reports;
  {
    LogRecording held(LogRecording::Mode::Hold);
    reports = std::make_unique<RecordedReports>(held);
    reports->Yield();
    reports->Yield();
    reports->Yield();
    WriteLog("first line", LogAlways);
    reports->Yield();
    reports->Status("halfway");
    reports->Yield();
    reports->Yield();
    reports->Message("a problem", "Tessary", MsgButtons::OK, MsgIcon::Exclamation);
    WriteLog("second line", LogAlways);
    reports->KeepLog(held.Take());
  }
  Told told(log);
  reports->Replay(told, told);
  told.Yield();  // the lines written after the last report show before this
  EXPECT_EQ(told.Events,
            (std::vector<std::string>{"yield", "yield", "yield", "log first line", "yield", "status halfway", "yield",
                                      "yield", "message a problem", "log second line", "yield"}));
}

}  // namespace tessary::test
