#pragma once
// Captures the run log of one test in a temporary file and gives back its lines without their
// time stamps, so that tests can compare the exact texts the toolkit writes.
#include <string>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "support/TestSupport.h"

namespace tessary::test {

class ToolkitLogCapture {
 public:
  explicit ToolkitLogCapture(int32_t level = 0) : path_((dir_ / "run.log").string()) {
    SetLogFilePath(path_);
    SetErrorLevel(level);
  }

  // The lines written since the capture began (or since Clear), without "MM/DD/YY HH:NN:SS, ".
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    const std::string content = ReadFile(path_);
    size_t from = 0;
    for (size_t end; (end = content.find("\r\n", from)) != std::string::npos; from = end + 2) {
      const std::string line = content.substr(from, end - from);
      const auto comma = line.find(", ");
      lines.push_back(comma == std::string::npos ? line : line.substr(comma + 2));
    }
    return lines;
  }

  void Clear() const { WriteFile(path_, ""); }

 private:
  TempDir dir_;
  std::string path_;
};

}  // namespace tessary::test
