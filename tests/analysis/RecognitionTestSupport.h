#pragma once
// Helpers of the recognition tests: fixture paths, an event recorder (the run log of one test is
// test::LogCapture, every trace level by default).
#include <string>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "run/GeneratorEvents.h"
#include "support/TestSupport.h"

namespace tessary::test {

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
