/*
 * Implements the ordered key/value collection on a KeyedList. Each item is indexed by a lookup key
 * made from its normalised key: the bytes as hex when keys are case-sensitive, the case-folded
 * text otherwise. Every operation that takes a key first trims it, and cuts it when trimming is
 * on, before forming the lookup key. Sorting and parsing both rebuild the list through RemoveAll
 * and Add. Add logs its failures instead of throwing them.
 */
#include "foundation/Attributes.h"

#include <algorithm>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "foundation/Utf8.h"
#include "foundation/VbText.h"

namespace tessary::inline foundation {

namespace {

// The record index of the loader is a 16-bit signed integer.

std::string HexKey(const std::string& key) {
  // Gives case-sensitive keys distinct lookup keys: "Ab" becomes "4142" and "ab" becomes "6142".
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(key.size() * 2);
  for (unsigned char c : key) {
    out += digits[c >> 4];
    out += digits[c & 0xF];
  }
  return out;
}

struct SortRow {
  std::string Fold, Key, Value;
};

// Step 2 of the sort: the entries copied, whole whatever their length (a 128-character schema and
// a 128-character name make a legal key; a description may run to pages).
std::vector<SortRow> SortTable(const Attributes& list) {
  std::vector<SortRow> rows;
  rows.reserve(static_cast<size_t>(list.Count()));
  // Fold orders the rows, while Key and Value are kept as stored so they can be added again.
  for (const auto& item : list) rows.push_back({utf8::FoldCase(item->Key), item->Key, item->Value});
  return rows;
}

}  // namespace

Attributes::Attributes() = default;

Attributes::Attributes(const Attributes& other)
    : tokens_(other.tokens_),
      attributeLength_(other.attributeLength_),
      caseSensitive_(other.caseSensitive_),
      trimString_(other.trimString_),
      sortable_(other.sortable_),
      contentsChanged_(other.contentsChanged_) {
  // Each item is copied on its own, but tokens_ is shared, since Tokens objects are never changed.
  for (const auto& item : other.items_)
    items_.Put(LookupKey(item->Key), std::make_shared<AttributeItem>(*item), KeyOfItem());
}

Attributes& Attributes::operator=(const Attributes& other) {
  // Builds a full copy and then move-assigns it; self-assignment does nothing.
  if (this != &other) *this = Attributes(other);
  return *this;
}

const Attributes::Tokens& Attributes::TokensInUse() const {
  static const Tokens defaults;
  return tokens_ ? *tokens_ : defaults;
}

void Attributes::SetFieldDelimiterToken(const std::string& token) {
  // Copy-on-write: a new Tokens object is made, so collections still sharing the old one keep
  // their tokens.
  Tokens changed = TokensInUse();
  changed.field = token;
  tokens_ = std::make_shared<const Tokens>(std::move(changed));
}

void Attributes::SetRecordDelimiterToken(const std::string& token) {
  Tokens changed = TokensInUse();
  changed.record = token;
  tokens_ = std::make_shared<const Tokens>(std::move(changed));
}

std::string Attributes::Normalise(const std::string& text) const {
  std::string t = vb::Trim(text);
  // With trimming off, only surrounding whitespace is removed and the text keeps its full length.
  return trimString_ ? utf8::CutCodePoints(t, attributeLength_) : t;
}

std::string Attributes::LookupKey(const std::string& normalisedKey) const {
  return caseSensitive_ ? HexKey(normalisedKey) : utf8::FoldCase(normalisedKey);
}

AttributeItemPtr Attributes::Add(const std::string& key, const std::string& value) {
  auto item = std::make_shared<AttributeItem>();
  try {
    item->Key = Normalise(key);
    item->Value = Normalise(value);
    // Put replaces any entry with the same lookup key.
    items_.Put(LookupKey(item->Key), item, KeyOfItem());
    contentsChanged_ = true;
  } catch (...) {
    const TessaryError e = CurrentError();
    LogError(e.Number, "Attributes", e.Description);
  }
  return item;
}

AttributeItemPtr Attributes::Item(const std::string& key) const {
  const auto* at = items_.Find(LookupKey(Normalise(key)), KeyOfItem());
  // A missing key gives a fresh item, and changes to that item do not reach the collection.
  return at ? *at : std::make_shared<AttributeItem>();
}

bool Attributes::Exists(const std::string& key) const {
  return items_.Find(LookupKey(Normalise(key)), KeyOfItem()) != nullptr;
}

void Attributes::Remove(const std::string& key) {
  items_.Erase(LookupKey(Normalise(key)), KeyOfItem());
  contentsChanged_ = true;
}

void Attributes::RemoveAll() {
  items_.Clear();
  contentsChanged_ = true;
}

void Attributes::SetAttributeLength(int32_t value) {
  // Lowering the length empties the collection; raising it keeps every item.
  if (value < attributeLength_) RemoveAll();
  attributeLength_ = value;
}

void Attributes::SortByKey(int32_t order) {
  if (!sortable_ || items_.empty()) return;
  // step is reported in the error prefix as " Line: N", so a failure names the stage it reached.
  int step = 2;
  WithPrefix(
      "Attributes::SortByKey::", [&] { return " Line: " + std::to_string(step); },
      [&] {
        auto rows = SortTable(*this);
        step = 3;
        RemoveAll();
        step = 4;
        std::stable_sort(rows.begin(), rows.end(), [order](const SortRow& a, const SortRow& b) {
          // Order 1 sorts ascending by folded key and any other value sorts descending. The stable
          // sort keeps equal folds in their earlier order.
          return order == 1 ? a.Fold < b.Fold : b.Fold < a.Fold;
        });
        step = 5;
        // Add appends, so the collection ends up in sorted order.
        for (const auto& row : rows) Add(row.Key, row.Value);
      });
}

std::string Attributes::AttributeString() const {
  std::string out;
  for (const auto& item : items_) {
    out += vb::Trim(item->Key);
    out += FieldDelimiterToken();
    out += vb::Trim(item->Value);
    out += RecordDelimiterToken();
  }
  return out;
}

void Attributes::SetAttributeString(const std::string& text) {
  RemoveAll();
  const std::string& field = FieldDelimiterToken();
  const auto pieces = vb::Split(text, RecordDelimiterToken());
  for (const auto& record : pieces) {
    // Records that are empty or lack the field token are skipped. Each record splits at the first
    // token, so "a=b=c" gives key "a" and value "b=c".
    const auto p = record.empty() ? std::string::npos : record.find(field);
    if (p == std::string::npos) continue;
    Add(record.substr(0, p), record.substr(p + field.size()));
  }
  // Loading from a string does not count as a change.
  contentsChanged_ = false;
}

}  // namespace tessary::foundation
