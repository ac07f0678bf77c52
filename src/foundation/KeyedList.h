#pragma once
// The ordered list behind the keyed collections: one entry per lookup key, in the order stored;
// storing under a key that is present drops the old entry and appends the new one. Entries are
// shared handles (never null) kept side by side in one array, with the count in front of them (a
// list is two words: a record holds several lists, most of them short). Most lists hold a handful of entries
// (a procedure's parameters, a result set's columns), so up to kLinearLimit entries a key is found
// by going through the entries and making each one's key, and the list holds no keys at all; past
// kLinearLimit entries it indexes them by their keys' hashes (SlotIndex, which holds no keys
// either), so that a catalogue of many thousand records is still looked up in constant time. There a dropped entry leaves an empty slot until
// the empty slots outnumber the entries, when the array is closed up and the index made again
// (so that replacing one entry again and again takes no more room).
//
// Every operation that finds is given keyOf: the lookup key of an entry, which must be the key
// the entry was stored under. keyOf may also take an entry and a key and say whether that is the
// entry's key: going through the entries then makes no key where it can tell without one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "foundation/SlotIndex.h"

namespace tessary::inline foundation {

template <class Entry>
class KeyedList {
 public:
  static constexpr size_t kLinearLimit = 8;

  // Goes through the entries in order, past empty slots. It holds a slot number, so it stays
  // valid while entries are appended (and reaches them, as the end is wherever the list ends).
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using pointer = const Entry*;
    using reference = const Entry&;

    const_iterator() = default;
    reference operator*() const { return list_->slots_[at_]; }
    pointer operator->() const { return &**this; }
    const_iterator& operator++() {
      ++at_;
      SkipEmpty();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++*this;
      return was;
    }
    bool operator==(const const_iterator& other) const {
      return AtEnd() || other.AtEnd() ? AtEnd() == other.AtEnd() : at_ == other.at_;
    }

   private:
    friend class KeyedList;
    const_iterator(const KeyedList* list, size_t at) : list_(list), at_(at) { SkipEmpty(); }
    bool AtEnd() const { return !list_ || at_ >= list_->SlotCount(); }
    void SkipEmpty() {
      while (!AtEnd() && !list_->slots_[at_]) ++at_;
    }
    const KeyedList* list_ = nullptr;
    size_t at_ = 0;
  };

  KeyedList() = default;
  KeyedList(KeyedList&& other) noexcept
      : slots_(std::exchange(other.slots_, nullptr)), index_(std::move(other.index_)) {}
  KeyedList& operator=(KeyedList&& other) noexcept {
    std::swap(slots_, other.slots_);
    std::swap(index_, other.index_);
    return *this;
  }
  ~KeyedList() { FreeSlots(); }
  // A copy would share the entries with the original (Attributes copies its items itself).
  KeyedList(const KeyedList&) = delete;
  KeyedList& operator=(const KeyedList&) = delete;

  size_t size() const { return index_ ? index_->size() : SlotCount(); }
  bool empty() const { return size() == 0; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, kNone}; }

  // The entry stored under key, or null.
  template <class KeyOf>
  const Entry* Find(const std::string& key, const KeyOf& keyOf) const {
    const size_t at = Locate(key, keyOf);
    return at == kNone ? nullptr : slots_ + at;
  }
  // Appends the entry under key, dropping the one stored under it before.
  template <class KeyOf>
  void Put(const std::string& key, Entry entry, const KeyOf& keyOf) {
    const size_t was = Locate(key, keyOf);
    Drop(was);
    Append(std::move(entry));
    if (index_) index_->Place(SlotIndex::HashOf(key), was, SlotCount() - 1);
    if (index_ ? SlotCount() > 2 * index_->size() : SlotCount() > kLinearLimit) Reindex(keyOf);
  }
  template <class KeyOf>
  void Erase(const std::string& key, const KeyOf& keyOf) {
    const size_t at = Locate(key, keyOf);
    if (at == kNone) return;
    Drop(at);
    if (!index_) return;
    index_->Remove(SlotIndex::HashOf(key), at);
    if (SlotCount() > 2 * index_->size()) Reindex(keyOf);
  }
  void Clear() {
    FreeSlots();
    index_.reset();
  }

 private:
  static constexpr size_t kNone = SlotIndex::kNone;  // no slot; as an iterator's slot, the end

  template <class KeyOf>
  size_t Locate(const std::string& key, const KeyOf& keyOf) const {
    if (index_) {
      return index_->Find(SlotIndex::HashOf(key), [&](size_t at) { return HasKey(keyOf, slots_[at], key); });
    }
    const Entry* const first = slots_;
    const Entry* const end = first + SlotCount();
    const Entry* const at = std::find_if(first, end, [&](const Entry& entry) { return HasKey(keyOf, entry, key); });
    return at == end ? kNone : static_cast<size_t>(at - first);
  }
  template <class KeyOf>
  static bool HasKey(const KeyOf& keyOf, const Entry& entry, const std::string& key) {
    if constexpr (std::is_invocable_r_v<bool, const KeyOf&, const Entry&, const std::string&>) {
      return keyOf(entry, key);
    } else {
      return keyOf(entry) == key;
    }
  }
  // Without an index the slots are closed up at once; with one the slot stays empty (and the
  // caller moves or removes its index cell).
  void Drop(size_t at) {
    if (at == kNone) return;
    if (index_) {
      slots_[at] = nullptr;
    } else {
      Entry* const end = slots_ + SlotCount();
      std::move(slots_ + at + 1, end, slots_ + at);
      ShrinkTo(SlotCount() - 1);
    }
  }
  // Closes up the empty slots and indexes every entry.
  template <class KeyOf>
  void Reindex(const KeyOf& keyOf) {
    Entry* const end = slots_ + SlotCount();
    ShrinkTo(static_cast<size_t>(std::remove(slots_, end, nullptr) - slots_));
    index_ = std::make_unique<SlotIndex>();
    for (size_t at = 0; at < SlotCount(); ++at) index_->Place(SlotIndex::HashOf(keyOf(slots_[at])), kNone, at);
  }

  // The slots' block: this header, then capacity slots of which the first size are made.
  struct alignas(Entry) Header {
    uint32_t size;
    uint32_t capacity;
  };
  Header* Head() const { return reinterpret_cast<Header*>(slots_) - 1; }
  size_t SlotCount() const { return slots_ ? Head()->size : 0; }
  // Doubles the block when full, as a vector grows.
  void Append(Entry entry) {
    const size_t count = SlotCount();
    if (!slots_ || count == Head()->capacity) MoveTo(count == 0 ? 1 : 2 * count);
    new (slots_ + count) Entry(std::move(entry));
    ++Head()->size;
  }
  void MoveTo(size_t capacity) {
    auto* head = static_cast<Header*>(::operator new(sizeof(Header) + capacity * sizeof(Entry)));
    const size_t count = SlotCount();
    *head = {static_cast<uint32_t>(count), static_cast<uint32_t>(capacity)};
    auto* moved = reinterpret_cast<Entry*>(head + 1);
    for (size_t at = 0; at < count; ++at) new (moved + at) Entry(std::move(slots_[at]));
    FreeSlots();
    slots_ = moved;
  }
  // Ends the made slots at count (the block stays, as a vector's does).
  void ShrinkTo(size_t count) {
    for (size_t at = count; at < SlotCount(); ++at) slots_[at].~Entry();
    if (slots_) Head()->size = static_cast<uint32_t>(count);
  }
  void FreeSlots() noexcept {
    if (!slots_) return;
    ShrinkTo(0);
    ::operator delete(Head());
    slots_ = nullptr;
  }

  Entry* slots_ = nullptr;  // after the block's header; null until the first entry
  std::unique_ptr<SlotIndex> index_;  // once past kLinearLimit entries
};

}  // namespace tessary::foundation
