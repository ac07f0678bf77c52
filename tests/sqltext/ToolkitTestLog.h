#pragma once
// The run log of one toolkit test: its lines without time stamps, so that tests can compare the
// exact texts the toolkit writes; no trace level unless asked for.
#include <cstdint>

#include "foundation/ErrorHandler.h"
#include "support/TestSupport.h"

namespace tessary::test {

class ToolkitLogCapture : public LogCapture {
 public:
  explicit ToolkitLogCapture(int32_t level = 0) : LogCapture(level) {}
};

}  // namespace tessary::test
