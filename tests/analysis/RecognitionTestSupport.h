#pragma once
// Helpers of the recognition tests: the run log of one test, fixture paths, an event recorder.
#include <string>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "run/GeneratorEvents.h"
#include "support/TestSupport.h"

namespace tessary::test {

// Sends the run log to a fresh file, with every trace level switched on, for one test.
class LogCapture {
 public:
  explicit LogCapture(int32_t mask = 0x7FFFFFFF) : path_((dir_ / "run.log").string()), oldMask_(ErrorLevel()) {
    SetLogFilePath(path_);
    SetErrorLevel(mask);
  }
  ~LogCapture() { SetErrorLevel(oldMask_); }
  std::string Text() const { return ReadFile(path_); }
  bool Contains(const std::string& fragment) const { return Text().find(fragment) != std::string::npos; }

 private:
  TempDir dir_;
  std::string path_;
  int32_t oldMask_;
};

inline std::string RecognitionFixture(const std::string& name) {
  return std::string(TESSARY_FIXTURES_DIR) + "/recognition/" + name;
}

// Records the events of a run in order, as "Name(argument)".
class EventRecorder : public GeneratorEvents {
 public:
  std::vector<std::string> Seen;
  void FilePercentage(int32_t percent) override { Seen.push_back("FilePercentage(" + std::to_string(percent) + ")"); }
  void Status(const std::string& text) override { Seen.push_back("Status(" + text + ")"); }
  void CurrentProc(const std::string& name) override { Seen.push_back("CurrentProc(" + name + ")"); }
  void AbortProcessing(bool abort) override {
    Seen.push_back(std::string("AbortProcessing(") + (abort ? "1" : "0") + ")");
  }
  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& s : Seen) n += s == event;
    return n;
  }
};

}  // namespace tessary::test
