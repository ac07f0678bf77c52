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

template <class T>
class KeyedRecords {
 public:
  using Ptr = std::shared_ptr<T>;
  using Sequence = KeyedList<Ptr>;

  KeyedRecords() = default;
  virtual ~KeyedRecords() = default;
  // A copy would share every record with the original; nothing needs one.
  KeyedRecords(const KeyedRecords&) = delete;
  KeyedRecords& operator=(const KeyedRecords&) = delete;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  typename Sequence::const_iterator begin() const { return items_.begin(); }
  typename Sequence::const_iterator end() const { return items_.end(); }

 protected:
  // The lookup key a record is stored under, made from the record.
  virtual std::string LookupKeyOf(const T& record) const = 0;
  // Whether lookupKey is the record's; a collection may tell without making the record's key.
  virtual bool HasLookupKey(const T& record, const std::string& lookupKey) const {
    return LookupKeyOf(record) == lookupKey;
  }

  Ptr Find(const std::string& lookupKey) const {
    const auto* at = items_.Find(lookupKey, KeyOfRecord());
    return at ? *at : nullptr;
  }
  // Stores the record under its lookup key.
  void Store(Ptr record) {
    const std::string lookupKey = LookupKeyOf(*record);
    items_.Put(lookupKey, std::move(record), KeyOfRecord());
  }
  void Erase(const std::string& lookupKey) { items_.Erase(lookupKey, KeyOfRecord()); }
  void Clear() { items_.Clear(); }

 private:
  auto KeyOfRecord() const {
    struct KeyOf {
      const KeyedRecords* records;
      std::string operator()(const Ptr& record) const { return records->LookupKeyOf(*record); }
      bool operator()(const Ptr& record, const std::string& key) const { return records->HasLookupKey(*record, key); }
    };
    return KeyOf{this};
  }

  Sequence items_;
};

}  // namespace tessary::model
