#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/KeyIndex.h"

using namespace tessary;

namespace {

// Compares every key the index was ever given, present or not, with what a std::map holds.
void ExpectSameAs(const KeyIndex<int>& index, const std::map<std::string, int>& expected, int keysUsed,
                  const std::string& step) {
  for (int k = 0; k < keysUsed; ++k) {
    const std::string key = "k" + std::to_string(k);
    const int* found = index.Find(key);
    const auto it = expected.find(key);
    ASSERT_EQ(found != nullptr, it != expected.end()) << step << ": " << key;
    if (found) {
      EXPECT_EQ(*found, it->second) << step << ": " << key;
    }
  }
}

}  // namespace

// Below, at and past the size where the short list becomes a hash table, and far past it: adding,
// moving, erasing and clearing answer as a map does.
TEST(KeyIndex, AnswersAsAMapAtEverySize) {
  const size_t limit = KeyIndex<int>::kLinearLimit;
  for (const int size : {1, static_cast<int>(limit), static_cast<int>(limit) + 1, static_cast<int>(limit) * 5}) {
    SCOPED_TRACE("size " + std::to_string(size));
    KeyIndex<int> index;
    std::map<std::string, int> expected;
    for (int k = 0; k < size; ++k) {
      index.Set("k" + std::to_string(k), k);
      expected["k" + std::to_string(k)] = k;
    }
    ExpectSameAs(index, expected, size + 1, "added");
    index.Set("k0", 100);  // an existing key moves; it is not added twice
    expected["k0"] = 100;
    index.Erase("k" + std::to_string(size / 2));
    expected.erase("k" + std::to_string(size / 2));
    index.Erase("absent");
    ExpectSameAs(index, expected, size + 1, "moved and erased");
    index.Set("k" + std::to_string(size / 2), 7);  // an erased key comes back
    expected["k" + std::to_string(size / 2)] = 7;
    ExpectSameAs(index, expected, size + 1, "added again");
    index.Clear();
    ExpectSameAs(index, {}, size + 1, "cleared");
    index.Set("k0", 1);
    ExpectSameAs(index, {{"k0", 1}}, size + 1, "used after clearing");
  }
}
