#pragma once
// The lookup index of the keyed collections: from a lookup key to where its entry stands. Most
// collections hold a handful of entries (a procedure's parameters, a result set's columns), so
// the index is a short list searched in order, which gives the same answers as a hash table and
// costs a fraction of it; past kLinearLimit keys it becomes a hash table, so that a catalogue of
// many thousand records is still looked up in constant time.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessary::inline foundation {

template <class Position>
class KeyIndex {
 public:
  static constexpr size_t kLinearLimit = 8;

  KeyIndex() = default;
  KeyIndex(KeyIndex&&) noexcept = default;
  KeyIndex& operator=(KeyIndex&&) noexcept = default;
  // Positions point into one container; a copy would point into the wrong one.
  KeyIndex(const KeyIndex&) = delete;
  KeyIndex& operator=(const KeyIndex&) = delete;

  // Where the key's entry stands, or null.
  const Position* Find(const std::string& key) const { return Locate(*this, key); }
  // Adds the key, or moves it to the new position.
  void Set(const std::string& key, Position position) {
    if (many_) {
      (*many_)[key] = position;
    } else if (Position* found = Locate(*this, key)) {
      *found = position;
    } else if (few_.size() < kLinearLimit) {
      few_.emplace_back(key, position);
    } else {
      many_ = std::make_unique<std::unordered_map<std::string, Position>>(few_.begin(), few_.end());
      few_ = {};
      (*many_)[key] = position;
    }
  }
  void Erase(const std::string& key) {
    if (many_) {
      many_->erase(key);
      return;
    }
    for (auto it = few_.begin(); it != few_.end(); ++it) {
      if (it->first == key) {
        few_.erase(it);
        return;
      }
    }
  }
  void Clear() {
    few_ = {};
    many_.reset();
  }

 private:
  template <class Self>
  static auto Locate(Self& self, const std::string& key) -> decltype(&self.few_.front().second) {
    if (self.many_) {
      auto it = self.many_->find(key);
      return it == self.many_->end() ? nullptr : &it->second;
    }
    for (auto& entry : self.few_)
      if (entry.first == key) return &entry.second;
    return nullptr;
  }

  std::vector<std::pair<std::string, Position>> few_;
  std::unique_ptr<std::unordered_map<std::string, Position>> many_;  // once past kLinearLimit keys
};

}  // namespace tessary::foundation
