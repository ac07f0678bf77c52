#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "foundation/SlotIndex.h"

using namespace tessary;

namespace {

// The slots of live are found under their hashes (and no other slot is taken for one), and the
// other slots ever used are not found under theirs. hashes[slot] is the hash of every slot used.
void ExpectSameAs(const SlotIndex& index, const std::vector<uint32_t>& hashes, const std::set<size_t>& live,
                  const std::string& step) {
  EXPECT_EQ(index.size(), live.size()) << step;
  for (size_t slot = 0; slot < hashes.size(); ++slot) {
    const size_t found = index.Find(hashes[slot], [&](size_t at) { return at == slot; });
    EXPECT_EQ(found, live.contains(slot) ? slot : SlotIndex::kNone) << step << ": slot " << slot;
  }
}

}  // namespace

// Entries whose hashes meet in one run of cells (the same hash, neighbouring homes, homes at the
// end of the cells so that the run wraps to the start) are found after others of the run are
// removed or moved, and after the cells grow; so are entries of distinct hashes. Entries of one
// hash are told apart by the caller's answer alone.
TEST(SlotIndex, FindsEveryEntryOfARunAfterRemovalsMovesAndGrowth) {
  struct Case {
    const char* name;
    std::vector<uint32_t> hashes;  // the entry at slot i has hashes[i]
  };
  std::vector<uint32_t> spread, oneHash(40, 5);
  for (uint32_t i = 0; i < 300; ++i) spread.push_back(i * 2654435761u);
  const std::vector<Case> cases = {
      {"one hash for every entry", oneHash},
      {"neighbouring homes in one run", {3, 4, 3, 5, 4, 3, 6, 3}},
      {"a run that wraps past the last cell", {15, 14, 15, 31, 0, 15, 47, 1}},
      {"distinct hashes, the cells grown several times", spread},
  };
  for (const auto& c : cases) {
    std::cout << "case: " << c.name << "\n";
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> hashes = c.hashes;
    SlotIndex index;
    std::set<size_t> live;
    for (size_t slot = 0; slot < hashes.size(); ++slot) {
      index.Place(hashes[slot], SlotIndex::kNone, slot);
      live.insert(slot);
    }
    ExpectSameAs(index, hashes, live, "placed");
    // Remove every third entry from the middle on, then from the start, so that runs lose cells at
    // their start, middle and end.
    for (size_t slot = hashes.size() / 2; slot < hashes.size(); slot += 3) {
      index.Remove(hashes[slot], slot);
      live.erase(slot);
    }
    for (size_t slot = 1; slot < hashes.size() / 2; slot += 3) {
      index.Remove(hashes[slot], slot);
      live.erase(slot);
    }
    ExpectSameAs(index, hashes, live, "removed");
    // The first entry moves to a slot past the others, as a list's replaced entry does.
    hashes.push_back(hashes[0]);
    index.Place(hashes[0], 0, hashes.size() - 1);
    live.erase(0);
    live.insert(hashes.size() - 1);
    ExpectSameAs(index, hashes, live, "moved");
  }
}
