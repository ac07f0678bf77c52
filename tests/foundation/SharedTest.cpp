#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Shared.h"

using namespace tessary;

namespace {

// Counts the values made and not yet destroyed.
struct Probe {
  static inline int alive = 0;
  Probe() { ++alive; }
  Probe(const Probe&) = delete;
  ~Probe() { --alive; }
  int value = 0;
};

}  // namespace

// Handles copied, moved and assigned hold one value between them: a change through one is seen
// through the others, and the value is destroyed with its last holder, not before.
TEST(Shared, HoldersShareOneValueThatEndsWithTheLast) {
  struct Case {
    const char* name;
    // Given a handle, leaves the handles that should still hold its value in held.
    std::function<void(Shared<Probe>&, std::vector<Shared<Probe>>& held)> step;
  };
  const std::vector<Case> cases = {
      {"copied", [](Shared<Probe>& a, auto& held) { held.push_back(a); }},
      {"moved", [](Shared<Probe>& a, auto& held) { held.push_back(std::move(a)); }},
      {"assigned over another value",
       [](Shared<Probe>& a, auto& held) {
         Shared<Probe> other;
         other = a;
         held.push_back(other);
       }},
      {"assigned to itself",
       [](Shared<Probe>& a, auto& held) {
         Shared<Probe> copy = a;
         copy = *&copy;
         held.push_back(copy);
       }},
  };
  for (const auto& c : cases) {
    std::cout << "case: " << c.name << "\n";
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Probe::alive, 0);
    std::vector<Shared<Probe>> held;
    {
      Shared<Probe> first;
      c.step(first, held);
      ASSERT_EQ(held.size(), 1u);
      held[0]->value = 7;
      EXPECT_EQ(Probe::alive, 1) << "one value, however many handles";
    }
    EXPECT_EQ(Probe::alive, 1) << "held while a handle is left";
    EXPECT_EQ((*held[0]).value, 7);
    Shared<Probe> another;
    EXPECT_FALSE(held[0] == another);
    EXPECT_TRUE(held[0] == Shared<Probe>(held[0]));
    held.clear();
    another = Shared<Probe>();
    EXPECT_EQ(Probe::alive, 1) << "only the other handle's value is left";
  }
}
