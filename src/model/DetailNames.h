#pragma once
// Names in the detail lists: brackets and apostrophes removed, outer blanks trimmed, compared
// without regard to case; and the escaping of SQL text written into HTML fragments.
#include <concepts>
#include <cstdint>
#include <memory>
#include <ostream>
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
// Whether key is NameLookupKey(name); for most names it tells without making the key.
bool IsNameLookupKey(std::string_view name, std::string_view key);
// Tries the name with "dbo." added, or removed when it has it (the owner fallback).
std::string OtherOwnerForm(const std::string& cleanedName);

// What an EXEC of a string or a variable adds to a procedure's executed names: "Dynamic SQL #2"
// for the second in its batch. Such an entry names no procedure.
std::string DynamicSqlName(int32_t ordinal);
bool IsDynamicSqlName(std::string_view name);

// Text taken from SQL shown as itself in a page: & < > and " become entities.
std::string HtmlEscape(std::string_view text);

// A parameter's or link's name as shown and the key its list finds it by (the name cleaned when
// stored). The two are the same text in nearly every record, so the key is held apart only while
// it differs. Reads as the shown name; assigning a name leaves the key as it was.
class DetailName {
 public:
  DetailName() = default;
  DetailName(const DetailName& other) : name_(other.name_), key_(other.key_ ? Own(*other.key_) : nullptr) {}
  DetailName(DetailName&&) noexcept = default;
  DetailName& operator=(const DetailName& other) { return *this = DetailName(other); }
  DetailName& operator=(DetailName&&) noexcept = default;
  DetailName& operator=(std::string name);

  const std::string& Key() const { return key_ ? *key_ : name_; }
  void SetKey(std::string key);

  const std::string& str() const { return name_; }
  operator const std::string&() const { return name_; }  // NOLINT: reads as the shown name
  operator std::string_view() const { return name_; }     // NOLINT: reads as the shown name
  bool empty() const { return name_.empty(); }

  friend bool operator==(const DetailName& a, const std::string& b) { return a.name_ == b; }
  friend std::string operator+(std::string a, const DetailName& b) { return a += b.name_; }
  friend std::string operator+(const DetailName& a, std::string_view b) { return a.name_ + std::string(b); }
  friend std::ostream& operator<<(std::ostream& out, const DetailName& name) { return out << name.name_; }

 private:
  static std::unique_ptr<std::string> Own(std::string text) { return std::make_unique<std::string>(std::move(text)); }
  std::string name_;
  std::unique_ptr<std::string> key_;  // null: the key is the shown name (an empty key is held too)
};

// The text a record is stored under: its name's key, or its CollectionKey field (raised errors).
template <class T>
  requires std::same_as<decltype(T::Name), DetailName>
const std::string& CollectionKeyOf(const T& record) {
  return record.Name.Key();
}
template <class T>
const std::string& CollectionKeyOf(const T& record) {
  return record.CollectionKey;
}
template <class T>
  requires std::same_as<decltype(T::Name), DetailName>
void SetCollectionKey(T& record, std::string key) {
  record.Name.SetKey(std::move(key));
}
template <class T>
void SetCollectionKey(T& record, std::string key) {
  record.CollectionKey = std::move(key);
}

// The shape the parameter, error and link lists share: records with a collection key, looked up
// by cleaned name, and a flag that tells whether anything was added or removed.
template <class T>
class NamedDetails : public KeyedRecords<T, NamedDetails<T>> {
 public:
  using typename KeyedRecords<T, NamedDetails<T>>::Ptr;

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
  friend class KeyedRecords<T, NamedDetails<T>>;
  std::string LookupKeyOf(const T& record) const { return NameLookupKey(CollectionKeyOf(record)); }
  bool HasLookupKey(const T& record, const std::string& lookupKey) const {
    return IsNameLookupKey(CollectionKeyOf(record), lookupKey);
  }
  // A new record under the cleaned name, replacing one with the same key.
  Ptr AddKeyed(const std::string& name) {
    std::string cleaned = CleanName(name);
    const std::string key = NameLookupKey(cleaned);
    return AddCleaned(std::move(cleaned), key);
  }
  // The same for a name cleaned already, given with its lookup key.
  Ptr AddCleaned(std::string cleaned, const std::string& lookupKey) {
    auto record = std::make_shared<T>();
    SetCollectionKey(*record, std::move(cleaned));
    this->Store(record, lookupKey);
    contentsChanged_ = true;
    return record;
  }
  // Stores a copy under the copy's collection key; a missing record gives an unstored empty one.
  Ptr StoreCopy(const T* source) {
    if (!source) return std::make_shared<T>();
    auto copy = std::make_shared<T>(*source);
    this->Store(copy);
    return copy;
  }

  bool contentsChanged_ = false;
};

}  // namespace tessary::model
