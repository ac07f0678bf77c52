#pragma once
// The ordered list behind the keyed collections: one entry per lookup key, in the order stored;
// storing under a key that is present drops the old entry and appends the new one. Most lists
// hold a handful of entries (a procedure's parameters, a result set's columns), so up to
// kLinearLimit entries a key is found by going through the entries and making each one's key,
// and the list holds no keys at all; past kLinearLimit entries it indexes them in a hash table,
// so that a catalogue of many thousand records is still looked up in constant time.
//
// Every operation that finds is given keyOf: the lookup key of an entry, which must be the key
// the entry was stored under.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace tessary::inline foundation {

template <class Entry>
class KeyedList {
 public:
  using Sequence = std::list<Entry>;
  static constexpr size_t kLinearLimit = 8;

  KeyedList() = default;
  KeyedList(KeyedList&&) noexcept = default;
  KeyedList& operator=(KeyedList&&) noexcept = default;
  // The index points into the list, so a copy would point into the wrong one.
  KeyedList(const KeyedList&) = delete;
  KeyedList& operator=(const KeyedList&) = delete;

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  typename Sequence::const_iterator begin() const { return entries_.begin(); }
  typename Sequence::const_iterator end() const { return entries_.end(); }

  // The entry stored under key, or null.
  template <class KeyOf>
  const Entry* Find(const std::string& key, const KeyOf& keyOf) const {
    const auto at = Locate(key, keyOf);
    return at == entries_.end() ? nullptr : &*at;
  }
  // Appends the entry under key, dropping the one stored under it before.
  template <class KeyOf>
  void Put(const std::string& key, Entry entry, const KeyOf& keyOf) {
    const auto at = Locate(key, keyOf);
    if (at != entries_.end()) entries_.erase(at);
    entries_.push_back(std::move(entry));
    if (index_) {
      (*index_)[key] = std::prev(entries_.end());
    } else if (entries_.size() > kLinearLimit) {
      index_ = std::make_unique<Index>();
      for (auto it = entries_.begin(); it != entries_.end(); ++it) (*index_)[keyOf(*it)] = it;
    }
  }
  template <class KeyOf>
  void Erase(const std::string& key, const KeyOf& keyOf) {
    const auto at = Locate(key, keyOf);
    if (at == entries_.end()) return;
    if (index_) index_->erase(key);
    entries_.erase(at);
  }
  void Clear() {
    entries_.clear();
    index_.reset();
  }

 private:
  using Index = std::unordered_map<std::string, typename Sequence::iterator>;

  template <class KeyOf>
  typename Sequence::const_iterator Locate(const std::string& key, const KeyOf& keyOf) const {
    if (index_) {
      const auto at = index_->find(key);
      return at == index_->end() ? entries_.end() : typename Sequence::const_iterator(at->second);
    }
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return keyOf(entry) == key; });
  }

  Sequence entries_;
  std::unique_ptr<Index> index_;  // once past kLinearLimit entries
};

}  // namespace tessary::foundation
