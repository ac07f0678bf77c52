#include "foundation/WorkAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace tessary;

TEST(WorkAhead, TheConsumerGetsEveryItemInOrderOnceWhoeverWorkedItOut) {
  struct Case {
    const char* name;
    size_t count;
    int32_t helpers;
    size_t window;
  };
  const std::vector<Case> cases = {
      {"no items", 0, 2, 2},
      {"no helper: the consumer does every item", 5, 0, 2},
      {"one helper, window of one", 7, 1, 1},
      {"one helper, window of two", 40, 1, 2},
      {"three helpers, more than the items", 2, 3, 6},
      {"three helpers, window of five", 60, 3, 5},
      {"a window of none acts as one", 9, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::atomic<int>> runs(c.count);
    std::atomic<size_t> taken{0};
    std::atomic<size_t> furthest{0};  // the greatest distance of an item begun beyond the next to take
    std::vector<std::string> got;
    {
      WorkAhead<std::string> ahead(c.count, c.helpers, c.window, [&](size_t i) {
        ++runs[i];
        const size_t next = taken.load();
        size_t seen = furthest.load();
        while (i > next && i - next > seen && !furthest.compare_exchange_weak(seen, i - next)) {
        }
        return "item " + std::to_string(i);
      });
      for (size_t i = 0; i < c.count; ++i) {
        std::optional<std::string> result = ahead.Take(i);
        got.push_back(result ? *result : "item " + std::to_string(i) + " (consumer)");
        if (!result) ++runs[i];
        taken = i + 1;
      }
    }
    ASSERT_EQ(got.size(), c.count);
    for (size_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(got[i].rfind("item " + std::to_string(i), 0), 0u) << got[i];
      EXPECT_EQ(runs[i].load(), 1) << "item " << i;
    }
    EXPECT_LE(furthest.load(), std::max<size_t>(c.window, 1)) << "helpers ran past the window";
    if (c.helpers == 0) {
      for (const auto& g : got) EXPECT_NE(g.find("(consumer)"), std::string::npos) << g;
    }
  }
}

TEST(WorkAhead, AFailureOfTheWorkIsThrownWhereItsItemIsTaken) {
  std::atomic<int> done{0};
  WorkAhead<int> ahead(4, 1, 4, [&done](size_t i) -> int {
    ++done;
    if (i == 2) throw std::runtime_error("item 2 failed");
    return static_cast<int>(i) * 10;
  });
  while (done.load() < 4) std::this_thread::yield();  // the helper has worked out every item
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    if (i == 2) {
      EXPECT_THROW(
          {
            try {
              ahead.Take(i);
            } catch (const std::runtime_error& e) {
              EXPECT_STREQ(e.what(), "item 2 failed");
              throw;
            }
          },
          std::runtime_error);
    } else {
      EXPECT_EQ(ahead.Take(i), std::optional<int>(static_cast<int>(i) * 10));
    }
  }
}

TEST(WorkAhead, AConsumerThatStopsEarlyEndsTheHelpers) {
  std::atomic<int> begun{0};
  {
    WorkAhead<int> ahead(1000, 2, 3, [&](size_t i) {
      ++begun;
      return static_cast<int>(i);
    });
    ahead.Take(0);
  }                            // the destructor must not wait for the other 999 items
  EXPECT_LE(begun.load(), 4);  // items 0 to 3: the window past the item taken
}

// Helpers begin no item while the results waiting weigh the budget or more; a result heavier than
// the whole budget still comes, one at a time. (The pause only gives a helper that ignored the
// budget the time to show it; the test holds whatever the machine's speed.)
TEST(WorkAhead, HelpersWaitWhileTheResultsWaitingWeighTheBudget) {
  struct Case {
    const char* name;
    size_t weight;           // of every result
    int expectedBeforeTake;  // items worked out ahead before the first is taken
  };
  const std::vector<Case> cases = {
      {"three results of 10 reach a budget of 25", 10, 3},
      {"one result heavier than the budget", 100, 1},
      {"results that weigh nothing: only the window bounds", 0, 8},
  };
  for (const Case& c : cases) {
    std::printf("  %s\n", c.name);
    SCOPED_TRACE(c.name);
    std::atomic<int> done{0};
    WorkAhead<size_t> ahead(
        12, 1, 8,
        [&done](size_t i) {
          ++done;
          return i;
        },
        [&c](const size_t&) { return c.weight; }, 25);
    const auto settled = [&done](int count) {
      while (done.load() < count) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return done.load();
    };
    EXPECT_EQ(settled(c.expectedBeforeTake), c.expectedBeforeTake);
    EXPECT_EQ(ahead.Take(0), std::optional<size_t>(0));
    // Taking one result makes room for exactly one more.
    EXPECT_EQ(settled(c.expectedBeforeTake + 1), c.expectedBeforeTake + 1);
    for (size_t i = 1; i < 12; ++i) {
      const std::optional<size_t> got = ahead.Take(i);
      EXPECT_EQ(got.value_or(i), i);
    }
  }
}

// A consumer waiting for an item a helper is in the middle of works out the next items no one has
// begun, within the window and the budget, and finds their results when it takes them. Item 0's
// work waits until the consumer has done what the bounds allow (it would wait forever for a
// consumer that only waited, so it gives up after a while and the count shows the fault).
TEST(WorkAhead, AWaitingConsumerWorksOutTheItemsNoOneHasBegun) {
  struct Case {
    const char* name;
    size_t window;
    size_t weight;    // of every result
    size_t expected;  // items the consumer works out while item 0 is in progress
  };
  const std::vector<Case> cases = {
      {"window of two", 2, 0, 2},
      {"window of four", 4, 0, 4},
      {"results of 10 under a budget of 15: two", 8, 10, 2},
      {"a result heavier than the budget: one", 8, 100, 1},
  };
  for (const Case& c : cases) {
    std::printf("  %s\n", c.name);
    SCOPED_TRACE(c.name);
    const std::thread::id consumer = std::this_thread::get_id();
    std::atomic<size_t> byConsumer{0};
    std::atomic<bool> begun0{false};
    std::atomic<size_t> seenByItem0{0};
    std::vector<size_t> got;
    {
      WorkAhead<size_t> ahead(
          10, 1, c.window,
          [&](size_t i) {
            if (std::this_thread::get_id() == consumer) {
              ++byConsumer;
            } else if (i == 0) {
              begun0 = true;
              const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
              while (byConsumer.load() < c.expected && std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::yield();
              }
              std::this_thread::sleep_for(std::chrono::milliseconds(50));  // time to overrun a bound
              seenByItem0 = byConsumer.load();
            }
            return i;
          },
          [&c](const size_t&) { return c.weight; }, 15);
      while (!begun0.load()) std::this_thread::yield();
      for (size_t i = 0; i < 10; ++i) got.push_back(ahead.Take(i).value_or(i));
    }
    EXPECT_EQ(seenByItem0.load(), c.expected);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], i);
  }
}
