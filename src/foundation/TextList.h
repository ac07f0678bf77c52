#pragma once
// A short list of texts that a record holds, set whole and read whole: one pointer, the count and
// the texts in one block (none while empty), where a vector takes three words.
#include <cstddef>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace tessary::inline foundation {

class TextList {
 public:
  TextList() = default;
  TextList(const std::vector<std::string>& texts) { Assign(texts.data(), texts.size()); }  // NOLINT: a list
  TextList(const TextList& other) { Assign(other.begin(), other.size()); }
  TextList(TextList&& other) noexcept : texts_(std::exchange(other.texts_, nullptr)) {}
  TextList& operator=(const TextList& other) { return *this = TextList(other); }
  TextList& operator=(TextList&& other) noexcept {
    std::swap(texts_, other.texts_);
    return *this;
  }
  ~TextList() { Free(); }

  size_t size() const { return texts_ ? Head()->count : 0; }
  bool empty() const { return texts_ == nullptr; }
  const std::string* data() const { return texts_; }
  const std::string* begin() const { return texts_; }
  const std::string* end() const { return texts_ + size(); }
  const std::string& operator[](size_t at) const { return texts_[at]; }

 private:
  struct Header {
    alignas(std::string) size_t count;
  };
  Header* Head() const { return reinterpret_cast<Header*>(texts_) - 1; }
  void Assign(const std::string* from, size_t count) {
    if (count == 0) return;
    auto* head = static_cast<Header*>(::operator new(sizeof(Header) + count * sizeof(std::string)));
    head->count = 0;
    texts_ = reinterpret_cast<std::string*>(head + 1);
    // Counted as made, so that a failed copy frees those made before it.
    try {
      for (; head->count < count; ++head->count) new (texts_ + head->count) std::string(from[head->count]);
    } catch (...) {
      Free();
      throw;
    }
  }
  void Free() noexcept {
    if (!texts_) return;
    Header* head = Head();
    for (size_t at = 0; at < head->count; ++at) texts_[at].~basic_string();
    ::operator delete(head);
    texts_ = nullptr;
  }

  std::string* texts_ = nullptr;  // after the block's header; null while empty
};

}  // namespace tessary::foundation
