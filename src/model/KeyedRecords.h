#pragma once
// The ordered, keyed store behind the model's collections: one record per lookup key, in the
// order stored; storing under a key that is present drops the old record and appends the new
// one. Records are shared, so a record handed out stays valid while anyone holds it and changes
// made through it are seen by the collection.
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "foundation/KeyIndex.h"

namespace tessary::inline model {

template <class T>
class KeyedRecords {
 public:
  using Ptr = std::shared_ptr<T>;
  using Sequence = std::list<Ptr>;

  KeyedRecords() = default;
  // The index points into the sequence, so a copy would point into the wrong list.
  KeyedRecords(const KeyedRecords&) = delete;
  KeyedRecords& operator=(const KeyedRecords&) = delete;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  typename Sequence::const_iterator begin() const { return items_.begin(); }
  typename Sequence::const_iterator end() const { return items_.end(); }

 protected:
  Ptr Find(const std::string& lookupKey) const {
    const auto* at = index_.Find(lookupKey);
    return at ? **at : nullptr;
  }
  void Store(const std::string& lookupKey, Ptr record) {
    if (const auto* at = index_.Find(lookupKey)) items_.erase(*at);
    items_.push_back(std::move(record));
    index_.Set(lookupKey, std::prev(items_.end()));
  }
  void Erase(const std::string& lookupKey) {
    if (const auto* at = index_.Find(lookupKey)) {
      items_.erase(*at);
      index_.Erase(lookupKey);
    }
  }
  void Clear() {
    items_.clear();
    index_.Clear();
  }

 private:
  Sequence items_;
  KeyIndex<typename Sequence::iterator> index_;
};

}  // namespace tessary::model
