#pragma once
// A text that is empty in most records: one pointer, and no block of its own until a text is
// written (an empty text written, or an edit that empties it, frees it).
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace tessary::inline foundation {

class SparseText {
 public:
  SparseText() = default;
  SparseText(std::string text) { *this = std::move(text); }  // NOLINT: reads and writes as a string
  SparseText(const SparseText& other) : SparseText(other.str()) {}
  SparseText(SparseText&&) noexcept = default;
  SparseText& operator=(const SparseText& other) { return *this = other.str(); }
  SparseText& operator=(SparseText&&) noexcept = default;
  SparseText& operator=(std::string text) {
    if (text.empty()) text_.reset();
    else if (text_) *text_ = std::move(text);
    else text_ = std::make_unique<std::string>(std::move(text));
    return *this;
  }

  SparseText& operator+=(std::string_view more) {
    if (!more.empty()) Edit([&](std::string& text) { text += more; });
    return *this;
  }
  // Changes the text in place (change is given the text; a block is made while there is none and
  // let go when the change leaves the text empty).
  template <class Change>
  void Edit(Change&& change) {
    if (!text_) text_ = std::make_unique<std::string>();
    std::forward<Change>(change)(*text_);
    if (text_->empty()) text_.reset();
  }

  const std::string& str() const { return text_ ? *text_ : Empty(); }
  operator const std::string&() const { return str(); }  // NOLINT: reads as a string
  operator std::string_view() const { return str(); }     // NOLINT: reads as a string
  bool empty() const { return !text_; }
  void clear() { text_.reset(); }

  friend bool operator==(const SparseText& a, const SparseText& b) { return a.str() == b.str(); }
  friend bool operator==(const SparseText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const SparseText& a, const char* b) { return a.str() == b; }
  friend std::string operator+(std::string a, const SparseText& b) { return a += b.str(); }
  friend std::string operator+(const SparseText& a, std::string_view b) { return a.str() + std::string(b); }
  friend std::ostream& operator<<(std::ostream& out, const SparseText& text) { return out << text.str(); }

 private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  std::unique_ptr<std::string> text_;  // null while empty; never holds an empty text
};

}  // namespace tessary::foundation
