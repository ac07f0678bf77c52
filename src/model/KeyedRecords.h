#pragma once
// The ordered, keyed store behind the model's collections: one record per lookup key, in the
// order stored; storing under a key that is present drops the old record and appends the new
// one. Records are shared, so a record handed out stays valid while anyone holds it and changes
// made through it are seen by the collection (all but the fields its lookup key is made of).
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/KeyedList.h"

namespace tessary::inline model {

// Keyed is the collection itself, which makes the lookup key of a record with
// `std::string LookupKeyOf(const T&) const` and may tell whether a record has a lookup key without
// making it, with `bool HasLookupKey(const T&, const std::string&) const` (both reached without a
// virtual call, so that a collection, made for every procedure, holds no pointer to a table of
// functions).
template <class T, class Keyed>
class KeyedRecords {
 public:
  using Ptr = std::shared_ptr<T>;
  using Sequence = KeyedList<Ptr>;

  // A copy would share every record with the original; nothing needs one.
  KeyedRecords(const KeyedRecords&) = delete;
  KeyedRecords& operator=(const KeyedRecords&) = delete;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  typename Sequence::const_iterator begin() const { return items_.begin(); }
  typename Sequence::const_iterator end() const { return items_.end(); }

 protected:
  KeyedRecords() = default;
  ~KeyedRecords() = default;  // never destroyed as the base alone

  Ptr Find(const std::string& lookupKey) const {
    const auto* at = items_.Find(lookupKey, KeyOfRecord());
    return at ? *at : nullptr;
  }
  // Stores the record under its lookup key.
  void Store(Ptr record) {
    const std::string lookupKey = LookupKeyOf(*record);
    Store(std::move(record), lookupKey);
  }
  // The same with the key made already: it must be the record's.
  void Store(Ptr record, const std::string& lookupKey) { items_.Put(lookupKey, std::move(record), KeyOfRecord()); }
  void Erase(const std::string& lookupKey) { items_.Erase(lookupKey, KeyOfRecord()); }
  void Clear() { items_.Clear(); }

 private:
  // The lookup key a record is stored under, made from the record.
  std::string LookupKeyOf(const T& record) const { return static_cast<const Keyed&>(*this).LookupKeyOf(record); }
  // Whether lookupKey is the record's: the collection may tell without making the record's key.
  bool RecordHasKey(const T& record, const std::string& lookupKey) const {
    const auto& keyed = static_cast<const Keyed&>(*this);
    if constexpr (requires { keyed.HasLookupKey(record, lookupKey); }) {
      return keyed.HasLookupKey(record, lookupKey);
    } else {
      return LookupKeyOf(record) == lookupKey;
    }
  }
  auto KeyOfRecord() const {
    struct KeyOf {
      const KeyedRecords* records;
      std::string operator()(const Ptr& record) const { return records->LookupKeyOf(*record); }
      bool operator()(const Ptr& record, const std::string& key) const { return records->RecordHasKey(*record, key); }
    };
    return KeyOf{this};
  }

  Sequence items_;
};

}  // namespace tessary::model
