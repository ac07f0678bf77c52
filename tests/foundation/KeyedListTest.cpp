#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/KeyedList.h"

using namespace tessary;

namespace {

using Entry = std::pair<std::string, int>;  // (key, value)
const auto keyOf = [](const Entry& entry) { return entry.first; };

// The list against a model: every key the list was ever given, present or not, is found as the
// map finds it, and the entries stand in the order the model's sequence says.
void ExpectSameAs(const KeyedList<Entry>& list, const std::vector<Entry>& expected, int keysUsed,
                  const std::string& step) {
  std::map<std::string, int> byKey(expected.begin(), expected.end());
  for (int k = 0; k < keysUsed; ++k) {
    const std::string key = "k" + std::to_string(k);
    const Entry* found = list.Find(key, keyOf);
    const auto it = byKey.find(key);
    ASSERT_EQ(found != nullptr, it != byKey.end()) << step << ": " << key;
    if (found) {
      EXPECT_EQ(found->second, it->second) << step << ": " << key;
    }
  }
  EXPECT_EQ(std::vector<Entry>(list.begin(), list.end()), expected) << step;
}

void PutInModel(std::vector<Entry>& model, const std::string& key, int value) {
  std::erase_if(model, [&](const Entry& e) { return e.first == key; });
  model.emplace_back(key, value);
}

}  // namespace

// Below, at and past the size where the list starts indexing its keys, and far past it: adding,
// replacing (to the end), erasing and clearing answer as a map with an order does.
TEST(KeyedList, AnswersAsAnOrderedMapAtEverySize) {
  const int limit = static_cast<int>(KeyedList<Entry>::kLinearLimit);
  const std::vector<std::pair<const char*, int>> cases = {
      {"one entry", 1}, {"at the limit", limit}, {"one past the limit", limit + 1}, {"far past it", limit * 5}};
  for (const auto& [name, size] : cases) {
    std::cout << "case: " << name << "\n";
    SCOPED_TRACE(name);
    KeyedList<Entry> list;
    std::vector<Entry> model;
    for (int k = 0; k < size; ++k) {
      list.Put("k" + std::to_string(k), {"k" + std::to_string(k), k}, keyOf);
      PutInModel(model, "k" + std::to_string(k), k);
    }
    ExpectSameAs(list, model, size + 1, "added");
    list.Put("k0", {"k0", 100}, keyOf);  // an existing key moves to the end; it is not added twice
    PutInModel(model, "k0", 100);
    const std::string middle = "k" + std::to_string(size / 2);
    list.Erase(middle, keyOf);
    std::erase_if(model, [&](const Entry& e) { return e.first == middle; });
    list.Erase("absent", keyOf);
    ExpectSameAs(list, model, size + 1, "moved and erased");
    list.Put(middle, {middle, 7}, keyOf);  // an erased key comes back
    PutInModel(model, middle, 7);
    ExpectSameAs(list, model, size + 1, "added again");
    list.Clear();
    ExpectSameAs(list, {}, size + 1, "cleared");
    list.Put("k0", {"k0", 1}, keyOf);
    ExpectSameAs(list, {{"k0", 1}}, size + 1, "used after clearing");
  }
}
