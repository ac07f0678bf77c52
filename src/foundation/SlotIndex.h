#pragma once
// The index of a long KeyedList: the slot each key's entry stands in, found by the key's hash.
// One array of (hash, slot) cells, open addressing with linear probing, at most half full: 16 to
// 32 bytes a key, where a node-based map takes a block of its own for each key (with a copy of
// its text) besides its bucket. The cells hold no keys: the list tells whether the entry in a
// slot has the key looked for.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tessary::inline foundation {

class SlotIndex {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);  // no slot

  static uint32_t HashOf(const std::string& key) { return static_cast<uint32_t>(std::hash<std::string>{}(key)); }

  size_t size() const { return count_; }

  // The slot among those indexed under hash for which hasKey(slot) is true, or kNone.
  template <class HasKey>
  size_t Find(uint32_t hash, const HasKey& hasKey) const {
    if (cells_.empty()) return kNone;
    for (size_t at = Home(hash); cells_[at].slot != kFree; at = Next(at)) {
      if (cells_[at].hash == hash && hasKey(cells_[at].slot)) return cells_[at].slot;
    }
    return kNone;
  }
  // The entry indexed under hash at slot was (kNone: an entry not indexed yet) now stands at slot.
  void Place(uint32_t hash, size_t was, size_t slot) {
    if (was != kNone) {
      cells_[CellOf(hash, was)].slot = static_cast<uint32_t>(slot);
      return;
    }
    if (2 * (count_ + 1) > cells_.size()) Grow();
    Insert({hash, static_cast<uint32_t>(slot)});
    ++count_;
  }
  // Forgets the entry indexed under hash at slot.
  void Remove(uint32_t hash, size_t slot) {
    // Backward shift: each later cell of the run that may stand at the freed cell moves into it,
    // so that no probe stops short of a cell it should reach.
    size_t freed = CellOf(hash, slot);
    for (size_t at = Next(freed); cells_[at].slot != kFree; at = Next(at)) {
      const size_t home = Home(cells_[at].hash);
      const bool homeAfterFreed = freed < at ? home > freed && home <= at : home > freed || home <= at;
      if (homeAfterFreed) continue;
      cells_[freed] = cells_[at];
      freed = at;
    }
    cells_[freed].slot = kFree;
    --count_;
  }

 private:
  struct Cell {
    uint32_t hash;
    uint32_t slot;  // kFree: an empty cell
  };
  static constexpr uint32_t kFree = UINT32_MAX;
  static constexpr size_t kFirstCells = 16;

  size_t Home(uint32_t hash) const { return hash & (cells_.size() - 1); }
  size_t Next(size_t at) const { return (at + 1) & (cells_.size() - 1); }
  size_t CellOf(uint32_t hash, size_t slot) const {
    size_t at = Home(hash);
    while (cells_[at].hash != hash || cells_[at].slot != slot) at = Next(at);
    return at;
  }
  void Insert(Cell cell) {
    size_t at = Home(cell.hash);
    while (cells_[at].slot != kFree) at = Next(at);
    cells_[at] = cell;
  }
  // Doubles the cells (a power of two, so that a hash's home is its low bits).
  void Grow() {
    std::vector<Cell> old(cells_.empty() ? kFirstCells : 2 * cells_.size(), Cell{0, kFree});
    old.swap(cells_);
    for (const Cell& cell : old) {
      if (cell.slot != kFree) Insert(cell);
    }
  }

  std::vector<Cell> cells_;
  size_t count_ = 0;
};

}  // namespace tessary::foundation
