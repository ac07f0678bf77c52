#pragma once
// Names in the detail lists: brackets and apostrophes removed, outer blanks trimmed, compared
// without regard to case; and the escaping of SQL text written into HTML fragments.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/KeyedRecords.h"

namespace tessary::inline model {

// "[dbo].['Order' Details]  " -> "dbo.'Order' Details", "'dbo.Get'" -> "dbo.Get", "[it's]" ->
// "it's": the text inside brackets is the name itself; apostrophes that quote the whole name or a
// whole dotted part go, others belong to the name.
std::string CleanName(std::string_view name);
// The case-insensitive lookup key of a cleaned name.
std::string NameLookupKey(std::string_view name);
// Tries the name with "dbo." added, or removed when it has it (the owner fallback).
std::string OtherOwnerForm(const std::string& cleanedName);

// What an EXEC of a string or a variable adds to a procedure's executed names: "Dynamic SQL #2"
// for the second in its batch. Such an entry names no procedure.
std::string DynamicSqlName(int32_t ordinal);
bool IsDynamicSqlName(std::string_view name);

// Text taken from SQL shown as itself in a page: & < > and " become entities.
std::string HtmlEscape(std::string_view text);

// The shape the parameter, error and link lists share: records with a CollectionKey, looked up
// by cleaned name, and a flag that tells whether anything was added or removed.
template <class T>
class NamedDetails : public KeyedRecords<T> {
 public:
  using typename KeyedRecords<T>::Ptr;

  // The stored record, or a new empty record that is not stored.
  Ptr Item(const std::string& name) const {
    Ptr found = this->Find(NameLookupKey(name));
    return found ? found : std::make_shared<T>();
  }
  bool Exists(const std::string& name) const { return this->Find(NameLookupKey(name)) != nullptr; }
  void Remove(const std::string& name) {
    this->Erase(NameLookupKey(name));
    contentsChanged_ = true;
  }
  bool ContentsChanged() const { return contentsChanged_; }

 protected:
  std::string LookupKeyOf(const T& record) const override { return NameLookupKey(record.CollectionKey); }
  // A new record under the cleaned name, replacing one with the same key.
  Ptr AddKeyed(const std::string& name) {
    auto record = std::make_shared<T>();
    record->CollectionKey = CleanName(name);
    this->Store(record);
    contentsChanged_ = true;
    return record;
  }
  // Stores a copy under the copy's CollectionKey; a missing record gives an unstored empty one.
  Ptr StoreCopy(const T* source) {
    if (!source) return std::make_shared<T>();
    auto copy = std::make_shared<T>(*source);
    this->Store(copy);
    return copy;
  }

  bool contentsChanged_ = false;
};

}  // namespace tessary::model
