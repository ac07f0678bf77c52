#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/KeyedList.h"

using namespace tessary;

namespace {

using Entry = std::shared_ptr<std::pair<std::string, int>>;  // (key, value)
const auto keyOf = [](const Entry& entry) { return entry->first; };

Entry Make(const std::string& key, int value) { return std::make_shared<std::pair<std::string, int>>(key, value); }

// The list against a model: every key the list was ever given, present or not, is found as the
// model finds it, and the entries stand in the model's order.
void ExpectSameAs(const KeyedList<Entry>& list, const std::vector<std::pair<std::string, int>>& expected,
                  int keysUsed, const std::string& step) {
  const std::map<std::string, int> byKey(expected.begin(), expected.end());
  for (int k = 0; k < keysUsed; ++k) {
    const std::string key = "k" + std::to_string(k);
    const Entry* found = list.Find(key, keyOf);
    const auto it = byKey.find(key);
    ASSERT_EQ(found != nullptr, it != byKey.end()) << step << ": " << key;
    if (found) {
      EXPECT_EQ((*found)->second, it->second) << step << ": " << key;
    }
  }
  std::vector<std::pair<std::string, int>> listed;
  for (const Entry& entry : list) listed.push_back(*entry);
  EXPECT_EQ(listed, expected) << step;
  EXPECT_EQ(list.size(), expected.size()) << step;
}

void PutInModel(std::vector<std::pair<std::string, int>>& model, const std::string& key, int value) {
  std::erase_if(model, [&](const auto& e) { return e.first == key; });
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
    std::vector<std::pair<std::string, int>> model;
    for (int k = 0; k < size; ++k) {
      list.Put("k" + std::to_string(k), Make("k" + std::to_string(k), k), keyOf);
      PutInModel(model, "k" + std::to_string(k), k);
    }
    ExpectSameAs(list, model, size + 1, "added");
    list.Put("k0", Make("k0", 100), keyOf);  // an existing key moves to the end; it is not added twice
    PutInModel(model, "k0", 100);
    const std::string middle = "k" + std::to_string(size / 2);
    list.Erase(middle, keyOf);
    std::erase_if(model, [&](const auto& e) { return e.first == middle; });
    list.Erase("absent", keyOf);
    ExpectSameAs(list, model, size + 1, "moved and erased");
    list.Put(middle, Make(middle, 7), keyOf);  // an erased key comes back
    PutInModel(model, middle, 7);
    ExpectSameAs(list, model, size + 1, "added again");
    list.Clear();
    ExpectSameAs(list, {}, size + 1, "cleared");
    list.Put("k0", Make("k0", 1), keyOf);
    ExpectSameAs(list, {{"k0", 1}}, size + 1, "used after clearing");
  }
}

// Where the list holds an index, dropped entries leave slots that are closed up later: replacing
// one entry many times, or erasing most entries, keeps the answers and the order.
TEST(KeyedList, KeepsItsAnswersWhileClosingUpDroppedSlots) {
  struct Case {
    const char* name;
    int entries;   // put k0..k(entries-1) first
    int replaces;  // then put k0 again this many times
    int erases;    // then erase k1..k(erases)
  };
  const std::vector<Case> cases = {
      {"one entry replaced many times, few entries", 3, 100, 0},
      {"one entry replaced many times, indexed", 20, 100, 0},
      {"most entries erased", 20, 0, 18},
      {"erased down to below the limit, then replaced", 20, 30, 15},
  };
  for (const auto& c : cases) {
    std::cout << "case: " << c.name << "\n";
    SCOPED_TRACE(c.name);
    KeyedList<Entry> list;
    std::vector<std::pair<std::string, int>> model;
    for (int k = 0; k < c.entries; ++k) {
      list.Put("k" + std::to_string(k), Make("k" + std::to_string(k), k), keyOf);
      PutInModel(model, "k" + std::to_string(k), k);
    }
    for (int r = 0; r < c.replaces; ++r) {
      list.Put("k0", Make("k0", 1000 + r), keyOf);
      PutInModel(model, "k0", 1000 + r);
    }
    for (int k = 1; k <= c.erases; ++k) {
      list.Erase("k" + std::to_string(k), keyOf);
      std::erase_if(model, [&](const auto& e) { return e.first == "k" + std::to_string(k); });
    }
    ExpectSameAs(list, model, c.entries + 1, "after");
  }
}

// A loop over the list that appends to it goes on to the entries appended, as a loop over a
// linked list does, whether or not the array behind it moves meanwhile.
TEST(KeyedList, ALoopThatAppendsReachesTheNewEntries) {
  for (const int size : {2, 8, 20}) {
    std::cout << "case: " << size << " entries\n";
    KeyedList<Entry> list;
    for (int k = 0; k < size; ++k) list.Put("k" + std::to_string(k), Make("k" + std::to_string(k), k), keyOf);
    int seen = 0;
    for (const Entry& entry : list) {
      if (entry->second < size) list.Put("n" + entry->first, Make("n" + entry->first, size + entry->second), keyOf);
      ++seen;
    }
    EXPECT_EQ(seen, 2 * size);
    EXPECT_EQ(list.size(), static_cast<size_t>(2 * size));
  }
}

// The list holds its entries in a block of its own: a moved list takes them over (the list moved
// from is empty and usable), and every entry is let go when it is replaced, erased or cleared, or
// its list ends, whether or not the list keeps an index.
TEST(KeyedList, MovesTakeTheEntriesAndEveryEntryIsLetGo) {
  const int limit = static_cast<int>(KeyedList<Entry>::kLinearLimit);
  for (const int size : {1, limit, limit * 3}) {
    std::cout << "case: " << size << " entries\n";
    SCOPED_TRACE(size);
    std::vector<std::weak_ptr<std::pair<std::string, int>>> held;
    {
      KeyedList<Entry> list;
      for (int k = 0; k < size; ++k) {
        const std::string key = "k" + std::to_string(k);
        Entry entry = Make(key, k);
        held.push_back(entry);
        list.Put(key, std::move(entry), keyOf);
      }
      KeyedList<Entry> moved(std::move(list));
      EXPECT_TRUE(list.empty());
      list.Put("again", Make("again", -1), keyOf);
      EXPECT_EQ(list.size(), 1u);
      EXPECT_EQ(moved.size(), static_cast<size_t>(size));
      ASSERT_NE(moved.Find("k0", keyOf), nullptr);

      Entry replacement = Make("k0", 100);
      moved.Put("k0", replacement, keyOf);
      EXPECT_TRUE(held[0].expired()) << "the replaced entry";
      if (size > 1) {
        moved.Erase("k" + std::to_string(size - 1), keyOf);
        EXPECT_TRUE(held[size - 1].expired()) << "the erased entry";
      }

      KeyedList<Entry> assigned;
      assigned.Put("gone", Make("gone", 0), keyOf);
      assigned = std::move(moved);
      EXPECT_EQ((*assigned.Find("k0", keyOf))->second, 100);
      EXPECT_EQ(assigned.size(), static_cast<size_t>(size == 1 ? 1 : size - 1));
      if (size > 2) {
        EXPECT_FALSE(held[1].expired());
        assigned.Clear();
        EXPECT_TRUE(held[1].expired()) << "cleared";
        assigned.Put("k1", Make("k1", 1), keyOf);
        EXPECT_EQ(assigned.size(), 1u);
      }
    }
    for (const auto& entry : held) EXPECT_TRUE(entry.expired()) << "let go when its list ends";
  }
}
