#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/ProcessRunner.h"
#include "support/TestSupport.h"

using namespace tessary;

namespace fs = std::filesystem;

// A program in the working folder is found only through an absolute entry of PATH: an empty or
// relative entry would name another folder when the program runs elsewhere.
TEST(FindOnPath, OnlyAbsoluteEntriesCount) {
  test::TempDir dir;
  fs::create_directories(dir / "bin");
  test::WriteFile(dir / "bin" / "tool", "#!/bin/sh\n");
  fs::permissions(dir / "bin" / "tool", fs::perms::owner_all);
  const fs::path before = fs::current_path();
  fs::current_path(dir / "bin");
  struct Case {
    const char* what;
    std::string path, found;
  };
  const std::vector<Case> cases = {
      {"empty entry", ":/nonexistent", ""},
      {"dot", ".", ""},
      {"relative", "bin-not-here:../bin", ""},
      {"absolute", "/nonexistent:" + (dir / "bin").string(), (dir / "bin" / "tool").string()},
  };
  for (const auto& c : cases) {
    test::ScopedEnvironment env;
    env.Set("PATH", c.path);
    EXPECT_EQ(FindOnPath("tool"), c.found) << c.what;
  }
  fs::current_path(before);
}
