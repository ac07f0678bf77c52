#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/SideBySide.h"

using namespace tessary;

// On one thread or two, the failure passed on is the one the two met one after the other would
// meet first; on two threads the second runs whatever becomes of the first.
TEST(SideBySide, PassesOnTheFailureOfTheOneThreadOrder) {
  struct Case {
    const char* name;
    bool twoThreads, firstFails, secondFails;
    const char* failure;  // nullptr: none
    bool secondRuns;
  };
  const std::vector<Case> cases = {
      {"one thread, no failure", false, false, false, nullptr, true},
      {"one thread, the first fails", false, true, false, "first", false},
      {"one thread, the second fails", false, false, true, "second", true},
      {"one thread, both would fail", false, true, true, "first", false},
      {"two threads, no failure", true, false, false, nullptr, true},
      {"two threads, the first fails", true, true, false, "first", true},
      {"two threads, the second fails", true, false, true, "second", true},
      {"two threads, both fail", true, true, true, "first", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> firstRan{false}, secondRan{false};
    std::string failure;
    try {
      RunSideBySide(
          c.twoThreads,
          [&] {
            firstRan = true;
            if (c.firstFails) throw std::runtime_error("first");
          },
          [&] {
            secondRan = true;
            if (c.secondFails) throw std::runtime_error("second");
          });
    } catch (const std::runtime_error& e) {
      failure = e.what();
    }
    EXPECT_EQ(failure, c.failure ? c.failure : "");
    EXPECT_TRUE(firstRan);
    EXPECT_EQ(secondRan, c.secondRuns);
  }
}
