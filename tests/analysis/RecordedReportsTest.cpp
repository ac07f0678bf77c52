#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/RecordedReports.h"
#include "support/TestSupport.h"

using namespace tessary;

namespace {

// Writes down every report told, with the number of log lines written before it.
class Listener : public UserInterface, public AnalysisProgress {
 public:
  explicit Listener(const test::LogCapture& log) : log_(log) {}
  MsgResult Message(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) override {
    Note("message " + text + " / " + title + " / " + std::to_string(static_cast<int>(buttons)) + " / " +
         std::to_string(static_cast<int>(icon)));
    return MsgResult::OK;
  }
  void Yield() override { Note("yield"); }
  void FilePercentage(int32_t percent) override { Note("percent " + std::to_string(percent)); }
  void Status(const std::string& text) override { Note("status " + text); }
  void CurrentProc(const std::string& name) override { Note("procedure " + name); }
  void Note(const std::string& what) { told.push_back(what + " after " + std::to_string(log_.Lines().size())); }
  std::vector<std::string> told;

 private:
  const test::LogCapture& log_;
};

}  // namespace

// Told again, the reports come in the order made, each message with its own title, buttons and
// icon, the marks in their places, and the log lines between them where they were written.
TEST(RecordedReports, ReplayTellsEachReportWithItsPartsBetweenTheLogLines) {
  const test::LogCapture log;
  RecordedReports reports = [&] {
    LogRecording recording(LogRecording::Mode::Hold);
    RecordedReports made(recording);
    made.Status("reading");
    WriteLog("first line", LogAlways);
    EXPECT_EQ(made.Message("first question", "First title", MsgButtons::YesNo, MsgIcon::Question), MsgResult::OK);
    made.Mark();
    made.Yield();
    WriteLog("second line", LogAlways);
    made.Message("second note", "Second title", MsgButtons::OK, MsgIcon::Exclamation);
    made.FilePercentage(40);
    made.Mark();
    made.CurrentProc("dbo.P");
    made.KeepLog(recording.Take());
    return made;
  }();
  EXPECT_TRUE(log.Lines().empty()) << "the lines are held until told again";

  Listener listener(log);
  reports.Replay(listener, listener, [&](size_t k) { listener.Note("mark " + std::to_string(k)); });
  EXPECT_EQ(listener.told, (std::vector<std::string>{
                               "status reading after 0",
                               "message first question / First title / 2 / 4 after 1",
                               "mark 0 after 1",
                               "yield after 1",
                               "message second note / Second title / 0 / 2 after 2",
                               "percent 40 after 2",
                               "mark 1 after 2",
                               "procedure dbo.P after 2",
                           }));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"first line", "second line"}));
}

// Runs of yields are kept as counts; told again, they come as many times as they were made, with
// the log lines and other reports in between where they were.
TEST(RecordedReports, RunsOfYieldsAreToldAgainAsOftenAsMadeBetweenTheLogLines) {
  const test::LogCapture log;
  RecordedReports reports = [&] {
    LogRecording recording(LogRecording::Mode::Hold);
    RecordedReports made(recording);
    made.Yield();
    made.Yield();
    made.Yield();
    WriteLog("first line", LogAlways);
    made.Yield();
    made.Status("halfway");
    made.Yield();
    made.Yield();
    made.Message("a problem", "Tessary", MsgButtons::OK, MsgIcon::Exclamation);
    WriteLog("second line", LogAlways);
    made.KeepLog(recording.Take());
    return made;
  }();
  Listener listener(log);
  reports.Replay(listener, listener);
  EXPECT_EQ(listener.told, (std::vector<std::string>{
                               "yield after 0",
                               "yield after 0",
                               "yield after 0",
                               "yield after 1",
                               "status halfway after 1",
                               "yield after 1",
                               "yield after 1",
                               "message a problem / Tessary / 0 / 2 after 1",
                           }));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"first line", "second line"}));
}
