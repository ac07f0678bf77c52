#include "foundation/Attributes.h"

#include <algorithm>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"

namespace tessary {

namespace {

// Cuts to n code points without splitting a UTF-8 sequence.
std::string CutCodePoints(const std::string& text, int32_t n) {
  if (n <= 0) return {};
  size_t i = 0;
  int32_t count = 0;
  while (i < text.size()) {
    if (count == n) return text.substr(0, i);
    const auto c = static_cast<unsigned char>(text[i]);
    size_t step = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    i = std::min(text.size(), i + step);
    ++count;
  }
  return text;
}

std::string HexKey(const std::string& key) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(key.size() * 2);
  for (unsigned char c : key) {
    out += digits[c >> 4];
    out += digits[c & 0xF];
  }
  return out;
}

}  // namespace

Attributes::Attributes() = default;

std::string Attributes::Normalise(const std::string& text) const {
  std::string t = vb::Trim(text);
  return trimString_ ? CutCodePoints(t, attributeLength_) : t;
}

std::string Attributes::LookupKey(const std::string& normalisedKey) const {
  return caseSensitive_ ? HexKey(normalisedKey) : vb::LCase(normalisedKey);
}

AttributeItemPtr Attributes::Add(const std::string& key, const std::string& value) {
  auto item = std::make_shared<AttributeItem>();
  item->Key = Normalise(key);
  item->Value = Normalise(value);
  item->CollectionKey = caseSensitive_ ? HexKey(item->Key) : item->Key;
  const std::string lookup = LookupKey(item->Key);
  if (auto it = index_.find(lookup); it != index_.end()) {
    items_.erase(it->second);
    index_.erase(it);
  }
  items_.push_back(item);
  index_[lookup] = std::prev(items_.end());
  contentsChanged_ = true;
  return item;
}

AttributeItemPtr Attributes::Item(const std::string& key) const {
  auto it = index_.find(LookupKey(Normalise(key)));
  return it == index_.end() ? std::make_shared<AttributeItem>() : *it->second;
}

bool Attributes::Exists(const std::string& key) const { return index_.count(LookupKey(Normalise(key))) > 0; }

void Attributes::Remove(const std::string& key) {
  if (auto it = index_.find(LookupKey(Normalise(key))); it != index_.end()) {
    items_.erase(it->second);
    index_.erase(it);
  }
  contentsChanged_ = true;
}

void Attributes::RemoveAll() {
  items_.clear();
  index_.clear();
  contentsChanged_ = true;
}

void Attributes::SetAttributeLength(int32_t value) {
  if (value < attributeLength_) RemoveAll();
  attributeLength_ = value;
}

void Attributes::SortByKey(int32_t order) {
  if (!sortable_ || items_.empty()) return;
  std::vector<std::pair<std::string, std::string>> rows;
  rows.reserve(items_.size());
  for (const auto& item : items_) rows.emplace_back(item->Key, item->Value);
  std::stable_sort(rows.begin(), rows.end(), [order](const auto& a, const auto& b) {
    const std::string la = vb::LCase(a.first), lb = vb::LCase(b.first);
    return order == 1 ? la < lb : lb < la;
  });
  RemoveAll();
  for (const auto& [k, v] : rows) Add(k, v);
}

std::string Attributes::AttributeString() const {
  std::string out;
  for (const auto& item : items_) {
    out += vb::Trim(item->Key);
    out += fieldToken_;
    out += vb::Trim(item->Value);
    out += recordToken_;
  }
  return out;
}

void Attributes::SetAttributeString(const std::string& text) {
  RemoveAll();
  for (const auto& record : vb::Split(text, recordToken_)) {
    if (record.empty() || fieldToken_.empty()) continue;
    const auto p = record.find(fieldToken_);
    if (p == std::string::npos) continue;
    Add(record.substr(0, p), record.substr(p + fieldToken_.size()));
  }
  contentsChanged_ = false;
}

}  // namespace tessary
