#pragma once
// The ordered key/value text collection used for every list of the system, with unique keys
// (a repeated key replaces the entry and moves it to the end), optional case-sensitive keys,
// cutting of long texts where asked for (SetTrimString), sorting by key and the attribute-string
// serialisation. Texts are kept whole by default: names and descriptions have no length limit.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/KeyedList.h"
#include "foundation/SparseText.h"

namespace tessary::inline foundation {

class AttributeItem {
 public:
  std::string Key;
  SparseText Value;  // empty in most lists' items (a result set's columns without descriptions)
};

using AttributeItemPtr = std::shared_ptr<AttributeItem>;

class Attributes {
 public:
  using Sequence = KeyedList<AttributeItemPtr>;
  Attributes();
  // A copy holds copies of the items (changing one does not change the other collection).
  Attributes(const Attributes& other);
  Attributes& operator=(const Attributes& other);
  Attributes(Attributes&&) noexcept = default;
  Attributes& operator=(Attributes&&) noexcept = default;

  // Adds or replaces; returns the stored item (callers may change its Value directly).
  AttributeItemPtr Add(const std::string& key, const std::string& value);
  // The stored item, or a new empty item that is not stored.
  AttributeItemPtr Item(const std::string& key) const;
  bool Exists(const std::string& key) const;
  void Remove(const std::string& key);
  void RemoveAll();
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  void SortByKey(int32_t order);

  std::string AttributeString() const;
  void SetAttributeString(const std::string& text);

  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool value) { caseSensitive_ = value; }
  void SetTrimString(bool value) { trimString_ = value; }
  int32_t AttributeLength() const { return attributeLength_; }
  void SetAttributeLength(int32_t value);
  bool Sortable() const { return sortable_; }
  void SetSortable(bool value) { sortable_ = value; }
  const std::string& FieldDelimiterToken() const { return TokensInUse().field; }
  void SetFieldDelimiterToken(const std::string& token);
  const std::string& RecordDelimiterToken() const { return TokensInUse().record; }
  void SetRecordDelimiterToken(const std::string& token);
  bool ContentsChanged() const { return contentsChanged_; }

  // Enumeration in collection order.
  Sequence::const_iterator begin() const { return items_.begin(); }
  Sequence::const_iterator end() const { return items_.end(); }

 private:
  // The attribute string's tokens. Nearly every collection keeps the defaults, so a collection
  // holds tokens of its own only once they are set (and its copies share them: they never change).
  struct Tokens {
    std::string field = "=";
    std::string record = "\r\n";
  };
  const Tokens& TokensInUse() const;
  std::string Normalise(const std::string& text) const;
  std::string LookupKey(const std::string& normalisedKey) const;
  auto KeyOfItem() const {
    return [this](const AttributeItemPtr& item) { return LookupKey(item->Key); };
  }

  Sequence items_;                        // by lookup key (case-folded unless case-sensitive)
  std::shared_ptr<const Tokens> tokens_;  // none: the defaults
  int32_t attributeLength_ = 255;
  bool caseSensitive_ = false;
  bool trimString_ = false;
  bool sortable_ = true;
  bool contentsChanged_ = false;
};

}  // namespace tessary::foundation
