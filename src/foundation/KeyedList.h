#pragma once
// The ordered list behind the keyed collections: one entry per lookup key, in the order stored;
// storing under a key that is present drops the old entry and appends the new one. Entries are
// shared handles (never null) kept side by side in one array. Most lists hold a handful of entries
// (a procedure's parameters, a result set's columns), so up to kLinearLimit entries a key is found
// by going through the entries and making each one's key, and the list holds no keys at all; past
// kLinearLimit entries it indexes them in a hash table, so that a catalogue of many thousand
// records is still looked up in constant time. There a dropped entry leaves an empty slot until
// the empty slots outnumber the entries, when the array is closed up and the index made again
// (so that replacing one entry again and again takes no more room).
//
// Every operation that finds is given keyOf: the lookup key of an entry, which must be the key
// the entry was stored under.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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
    reference operator*() const { return (*slots_)[at_]; }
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
    const_iterator(const std::vector<Entry>* slots, size_t at) : slots_(slots), at_(at) { SkipEmpty(); }
    bool AtEnd() const { return !slots_ || at_ >= slots_->size(); }
    void SkipEmpty() {
      while (!AtEnd() && !(*slots_)[at_]) ++at_;
    }
    const std::vector<Entry>* slots_ = nullptr;
    size_t at_ = 0;
  };

  KeyedList() = default;
  KeyedList(KeyedList&&) noexcept = default;
  KeyedList& operator=(KeyedList&&) noexcept = default;
  // A copy would share the entries with the original (Attributes copies its items itself).
  KeyedList(const KeyedList&) = delete;
  KeyedList& operator=(const KeyedList&) = delete;

  size_t size() const { return index_ ? index_->size() : slots_.size(); }
  bool empty() const { return size() == 0; }
  const_iterator begin() const { return {&slots_, 0}; }
  const_iterator end() const { return {&slots_, kNone}; }

  // The entry stored under key, or null.
  template <class KeyOf>
  const Entry* Find(const std::string& key, const KeyOf& keyOf) const {
    const size_t at = Locate(key, keyOf);
    return at == kNone ? nullptr : &slots_[at];
  }
  // Appends the entry under key, dropping the one stored under it before.
  template <class KeyOf>
  void Put(const std::string& key, Entry entry, const KeyOf& keyOf) {
    Drop(Locate(key, keyOf));
    slots_.push_back(std::move(entry));
    if (index_) (*index_)[key] = slots_.size() - 1;
    if (index_ ? slots_.size() > 2 * index_->size() : slots_.size() > kLinearLimit) Reindex(keyOf);
  }
  template <class KeyOf>
  void Erase(const std::string& key, const KeyOf& keyOf) {
    const size_t at = Locate(key, keyOf);
    if (at == kNone) return;
    Drop(at);
    if (!index_) return;
    index_->erase(key);
    if (slots_.size() > 2 * index_->size()) Reindex(keyOf);
  }
  void Clear() {
    slots_ = {};
    index_.reset();
  }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);  // no slot; as an iterator's slot, the end

  template <class KeyOf>
  size_t Locate(const std::string& key, const KeyOf& keyOf) const {
    if (index_) {
      const auto at = index_->find(key);
      return at == index_->end() ? kNone : at->second;
    }
    const auto at =
        std::find_if(slots_.begin(), slots_.end(), [&](const Entry& entry) { return keyOf(entry) == key; });
    return at == slots_.end() ? kNone : static_cast<size_t>(at - slots_.begin());
  }
  // Without an index the slots are closed up at once; with one the slot stays empty.
  void Drop(size_t at) {
    if (at == kNone) return;
    if (index_) {
      slots_[at] = nullptr;
    } else {
      slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  // Closes up the empty slots and indexes every entry.
  template <class KeyOf>
  void Reindex(const KeyOf& keyOf) {
    std::erase(slots_, nullptr);
    index_ = std::make_unique<std::unordered_map<std::string, size_t>>();
    for (size_t at = 0; at < slots_.size(); ++at) (*index_)[keyOf(slots_[at])] = at;
  }

  std::vector<Entry> slots_;
  std::unique_ptr<std::unordered_map<std::string, size_t>> index_;  // once past kLinearLimit entries
};

}  // namespace tessary::foundation
