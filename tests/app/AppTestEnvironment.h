#pragma once
// Every test of the project model gets its own settings store, program folder and run log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/ErrorHandler.h"
#include "support/TestSupport.h"

namespace tessary::test {

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (temp_ / "user").c_str(), 1);
    setenv("TESSARY_MACHINE_CONFIG", (temp_ / "machine").c_str(), 1);
    setenv("TESSARY_HOME", (temp_ / "program").c_str(), 1);
    std::filesystem::create_directories(temp_ / "program");
    SetLogFilePath((temp_ / "program" / "tessary.log").string());
  }
  std::string Log() const { return ReadFile(temp_ / "program" / "tessary.log"); }
  std::filesystem::path Dir(const std::string& name) const { return temp_ / name; }

  TempDir temp_;
};

}  // namespace tessary::test
