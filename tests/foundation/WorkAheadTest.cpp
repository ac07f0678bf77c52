#include "foundation/WorkAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace tessary;

namespace {


using Stepped = WorkAhead<size_t, std::string>;

std::string StepName(size_t item, size_t step) { return std::to_string(item) + "." + std::to_string(step); }

// The count once it has reached `count` and had a while to go past it (the pause only gives work
// that ignored a bound the time to show it). A count that never comes is given up after a while,
// and shows the fault.
int Settled(const std::atomic<int>& done, int count) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (done.load() < count && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return done.load();
}

}  // namespace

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
      const std::thread::id consumer = std::this_thread::get_id();
      WorkAhead<std::string> ahead(c.count, c.helpers, c.window, [&](size_t i) {
        ++runs[i];
        const size_t next = taken.load();
        size_t seen = furthest.load();
        while (i > next && i - next > seen && !furthest.compare_exchange_weak(seen, i - next)) {
        }
        return "item " + std::to_string(i) + (std::this_thread::get_id() == consumer ? " (consumer)" : "");
      });
      for (size_t i = 0; i < c.count; ++i) {
        got.push_back(ahead.Take(i));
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
      EXPECT_EQ(ahead.Take(i), static_cast<int>(i) * 10);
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
    EXPECT_EQ(Settled(done, c.expectedBeforeTake), c.expectedBeforeTake);
    EXPECT_EQ(ahead.Take(0), size_t{0});
    // Taking one result makes room for exactly one more.
    EXPECT_EQ(Settled(done, c.expectedBeforeTake + 1), c.expectedBeforeTake + 1);
    for (size_t i = 1; i < 12; ++i) {
      EXPECT_EQ(ahead.Take(i), i);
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
      for (size_t i = 0; i < 10; ++i) got.push_back(ahead.Take(i));
    }
    EXPECT_EQ(seenByItem0.load(), c.expected);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], i);
  }
}

TEST(WorkAhead, EveryStepOfEveryItemComesInOrderOnceWhoeverWorkedItOut) {
  struct Case {
    const char* name;
    size_t items;
    size_t stepsEvery;  // item i has (i % stepsEvery) * stepsEach steps
    size_t stepsEach;
    int32_t helpers;
    size_t stepWeight;
    size_t stepBudget;
  };
  const std::vector<Case> cases = {
      {"no helper: the consumer does every item and step", 4, 3, 5, 0, 0, SIZE_MAX},
      {"one helper, items without steps", 6, 1, 5, 1, 0, SIZE_MAX},
      {"one helper, many steps to each item", 5, 100, 20, 1, 0, SIZE_MAX},
      {"three helpers, steps of varied count", 12, 4, 7, 3, 0, SIZE_MAX},
      {"one helper, a step budget of one step at a time", 4, 100, 9, 1, 10, 5},
      {"two helpers, a step budget of a few steps", 6, 5, 6, 2, 10, 35},
  };
  for (const Case& c : cases) {
    std::printf("  %s\n", c.name);
    SCOPED_TRACE(c.name);
    const auto stepsOf = [&c](size_t item) { return (item % c.stepsEvery) * c.stepsEach; };
    std::mutex runsLock;
    std::map<std::string, int> runs;  // of each item ("3") and step ("3.1"), by whoever
    const auto ran = [&](const std::string& name) {
      std::lock_guard<std::mutex> guard(runsLock);
      ++runs[name];
    };
    std::vector<std::string> got;
    {
      Stepped ahead(
          c.items, c.helpers, 3,
          [&](size_t i) {
            ran(std::to_string(i));
            return i;
          },
          nullptr, SIZE_MAX,
          {[&](const size_t& item) { return stepsOf(item); },
           [&](const size_t& item, size_t j) {
             ran(StepName(item, j));
             return StepName(item, j);
           },
           [&c](const std::string&) { return c.stepWeight; }, c.stepBudget});
      for (size_t i = 0; i < c.items; ++i) {
        EXPECT_EQ(ahead.Take(i), i);
        for (size_t j = 0; j < stepsOf(i); ++j) {
          std::optional<std::string> step = ahead.TakeStep(j);
          if (!step) ran(StepName(i, j));
          got.push_back(step.value_or(StepName(i, j)));
        }
      }
    }
    std::vector<std::string> expected;
    for (size_t i = 0; i < c.items; ++i) {
      EXPECT_EQ(runs[std::to_string(i)], 1) << "item " << i;
      for (size_t j = 0; j < stepsOf(i); ++j) {
        expected.push_back(StepName(i, j));
        EXPECT_EQ(runs[StepName(i, j)], 1) << "step " << StepName(i, j);
      }
    }
    EXPECT_EQ(got, expected);
  }
}

// One helper with no bound in its way works out each item's steps before the next item.
TEST(WorkAhead, AHelperWorksOutTheStepsOfTheNearestItemFirst) {
  std::mutex orderLock;
  std::vector<std::string> order;
  std::atomic<int> done{0};
  const auto did = [&](const std::string& name) {
    std::lock_guard<std::mutex> guard(orderLock);
    order.push_back(name);
    ++done;
  };
  Stepped ahead(
      3, 1, 3,
      [&](size_t i) {
        did(std::to_string(i));
        return i;
      },
      nullptr, SIZE_MAX,
      {[](const size_t&) { return size_t{2}; },
       [&](const size_t& item, size_t j) {
         did(StepName(item, j));
         return StepName(item, j);
       },
       nullptr});
  Settled(done, 9);
  EXPECT_EQ(order, (std::vector<std::string>{"0", "0.0", "0.1", "1", "1.0", "1.1", "2", "2.0", "2.1"}));
}

// The steps waiting of one item stay within the steps' budget, and once they reach it the helper
// waits until half of it is free; the steps of an item not yet taken count in the job's budget
// too, and no longer once it is taken.
TEST(WorkAhead, HelpersWaitWhileTheStepsWaitingWeighTheirBudgets) {
  struct Case {
    const char* name;
    size_t items;  // of five steps each
    size_t stepWeight;
    size_t stepBudget;
    size_t budget;
    int beforeTake;  // items and steps worked out before the first item is taken
    size_t taken;    // steps of item 0 then taken
    int after;       // items and steps worked out then
  };
  const std::vector<Case> cases = {
      {"steps of 10 reach a step budget of 25; one taken leaves more than half held", 1, 10, 25, SIZE_MAX, 1 + 3, 1,
       1 + 3},
      {"steps of 10 reach a step budget of 25; two taken leave less than half", 1, 10, 25, SIZE_MAX, 1 + 3, 2, 1 + 5},
      {"steps of an item not taken count in the job's budget of 25", 2, 10, SIZE_MAX, 25, 1 + 3, 1, 1 + 5 + 1 + 3},
      {"a step heavier than the step budget comes alone", 1, 100, 25, SIZE_MAX, 1 + 1, 1, 1 + 2},
  };
  for (const Case& c : cases) {
    std::printf("  %s\n", c.name);
    SCOPED_TRACE(c.name);
    std::atomic<int> done{0};
    Stepped ahead(
        c.items, 1, 1,
        [&](size_t i) {
          ++done;
          return i;
        },
        nullptr, c.budget,
        {[](const size_t&) { return size_t{5}; },
         [&](const size_t& item, size_t j) {
           ++done;
           return StepName(item, j);
         },
         [&c](const std::string&) { return c.stepWeight; }, c.stepBudget});
    EXPECT_EQ(Settled(done, c.beforeTake), c.beforeTake);
    EXPECT_EQ(ahead.Take(0), size_t{0});
    for (size_t j = 0; j < c.taken; ++j) EXPECT_EQ(ahead.TakeStep(j), std::optional<std::string>(StepName(0, j)));
    EXPECT_EQ(Settled(done, c.after), c.after);
    for (size_t i = 0; i < c.items; ++i) {
      if (i > 0) {
        EXPECT_EQ(ahead.Take(i), i);
      }
      for (size_t j = i == 0 ? c.taken : 0; j < 5; ++j)
        EXPECT_EQ(ahead.TakeStep(j).value_or(StepName(i, j)), StepName(i, j));
    }
  }
}

TEST(WorkAhead, AFailureOfAStepIsThrownWhereTheStepIsTaken) {
  std::atomic<int> done{0};
  Stepped ahead(1, 1, 1, [](size_t i) { return i; }, nullptr, SIZE_MAX,
                {[](const size_t&) { return size_t{3}; }, [&done](const size_t& item, size_t j) {
                   ++done;
                   if (j == 1) throw std::runtime_error("step 1 failed");
                   return StepName(item, j);
                 },
                 nullptr});
  while (done.load() < 3) std::this_thread::yield();  // the helper has worked out every step
  ASSERT_EQ(ahead.Take(0), size_t{0});
  EXPECT_EQ(ahead.TakeStep(0), std::optional<std::string>("0.0"));
  try {
    ahead.TakeStep(1);
    ADD_FAILURE() << "step 1's failure was not thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "step 1 failed");
  }
  EXPECT_EQ(ahead.TakeStep(2), std::optional<std::string>("0.2"));
}

// While the only helper is held up by item 1, the consumer reaches item 0's step 2, which no one
// has begun: it gets none, does the step itself, and the helper, set free, goes on with step 3, not
// step 2. Item 1's work waits for the consumer there, and the consumer for the helper's next step
// (each gives up after a while, and the outcome then shows the fault).
TEST(WorkAhead, AConsumerThatCatchesUpDoesTheStepsNoOneHasBegun) {
  std::atomic<bool> helperAtItem1{false};
  std::atomic<bool> consumerAtStep2{false};
  std::mutex runsLock;
  std::map<std::string, int> runs;
  const auto ran = [&](const std::string& name) {
    std::lock_guard<std::mutex> guard(runsLock);
    ++runs[name];
  };
  {
    Stepped ahead(
        2, 1, 2,
        [&](size_t i) {
          if (i == 1) {
            helperAtItem1 = true;
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!consumerAtStep2.load() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
          }
          return i;
        },
        nullptr, SIZE_MAX,
        // Two steps of 10 fill item 0's budget of 15 before the helper goes on to item 1.
        {[](const size_t& item) { return item == 0 ? size_t{4} : size_t{0}; },
         [&](const size_t& item, size_t j) {
           ran(StepName(item, j));
           return StepName(item, j);
         },
         [](const std::string&) { return size_t{10}; }, 15});
    while (!helperAtItem1.load()) std::this_thread::yield();
    ASSERT_EQ(ahead.Take(0), size_t{0});
    EXPECT_EQ(ahead.TakeStep(0), std::optional<std::string>("0.0"));
    EXPECT_EQ(ahead.TakeStep(1), std::optional<std::string>("0.1"));
    EXPECT_EQ(ahead.TakeStep(2), std::nullopt);
    consumerAtStep2 = true;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
      std::lock_guard<std::mutex> guard(runsLock);
      if (runs.size() > 2) break;  // the helper has begun a third step
    }
    EXPECT_EQ(ahead.TakeStep(3), std::optional<std::string>("0.3"));
    EXPECT_EQ(ahead.Take(1), size_t{1});
  }
  EXPECT_EQ(runs["0.2"], 0) << "a helper worked out the step the consumer had taken over";
  EXPECT_EQ(runs["0.0"], 1);
  EXPECT_EQ(runs["0.1"], 1);
  EXPECT_EQ(runs["0.3"], 1);
}

// Once the consumer is done with an item (Finish, or the end of the job), no one begins its further
// steps, and Finish returns only when the steps in progress have ended (their result is gone after).
TEST(WorkAhead, AConsumerDoneWithAnItemEndsTheWorkOnItsSteps) {
  struct Case {
    const char* name;
    bool finish;  // else the job ends while the consumer holds the item
  };
  for (const Case c : {Case{"Finish", true}, Case{"the end of the job", false}}) {
    std::printf("  %s\n", c.name);
    SCOPED_TRACE(c.name);
    std::atomic<int> begun{0};
    std::atomic<int> inProgress{0};
    std::atomic<bool> itemDone{false};
    int begunAtTheEnd = 0;
    {
      Stepped ahead(
          1, 2, 1,
          [&itemDone](size_t i) {
            itemDone = true;
            return i;
          },
          nullptr, SIZE_MAX,
                    {[](const size_t&) { return size_t{1000}; }, [&](const size_t& item, size_t j) {
                       ++begun;
                       ++inProgress;
                       std::this_thread::sleep_for(std::chrono::milliseconds(1));
                       --inProgress;
                       return StepName(item, j);
                     },
                     nullptr});
      while (!itemDone.load()) std::this_thread::yield();
      ASSERT_EQ(ahead.Take(0), size_t{0});
      EXPECT_EQ(ahead.TakeStep(0), std::optional<std::string>("0.0"));
      if (c.finish) {
        ahead.Finish();
        EXPECT_EQ(inProgress.load(), 0) << "Finish returned with a step in progress";
        begunAtTheEnd = begun.load();
      }
    }
    if (!c.finish) begunAtTheEnd = begun.load();
    EXPECT_LT(begunAtTheEnd, 1000);
    EXPECT_EQ(Settled(begun, begunAtTheEnd), begunAtTheEnd) << "steps begun after the consumer was done";
  }
}
