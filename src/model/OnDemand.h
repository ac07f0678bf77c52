#pragma once
// A collection of a record that most records leave empty (the links that only some procedures
// have, what a procedure returns and executes): made on the first change, read as an empty
// collection until then, so that a catalogue of many small records does not hold an empty
// collection of each kind for each. The handle is one word: a record holds several.
#include <cstdint>
#include <utility>

#include "foundation/Shared.h"

namespace tessary::inline model {

// How a collection is made: as it comes (the default), or with the run's case rule for the
// collections that look names up (CaseRule below). A rule is kept as a small code while its
// collection is unmade (Code, FromCode: below kCodes).
struct AsItComes {
  static constexpr uintptr_t kCodes = 1;
  uintptr_t Code() const { return 0; }
  static AsItComes FromCode(uintptr_t) { return {}; }
  template <class T>
  static void Apply(T&) {}
  template <class T>
  static const T& Empty() {
    static const T empty;
    return empty;
  }
};

struct CaseRule {
  static constexpr uintptr_t kCodes = 2;
  bool caseSensitive = false;
  uintptr_t Code() const { return caseSensitive ? 1 : 0; }
  static CaseRule FromCode(uintptr_t code) { return {code == 1}; }
  template <class T>
  void Apply(T& made) const {
    made.SetCaseSensitive(caseSensitive);
  }
  template <class T>
  const T& Empty() const {
    static const T insensitive = Made<T>(false), sensitive = Made<T>(true);
    return caseSensitive ? sensitive : insensitive;
  }

 private:
  template <class T>
  static T Made(bool caseSensitive) {
    T made;
    made.SetCaseSensitive(caseSensitive);
    return made;
  }
};

// Holds either the rule's code (unmade) or the address of the made collection, which a copy of
// the record shares, as the record's other collections are shared (counted; the last one frees it).
template <class T, class Rule = AsItComes>
class OnDemand {
 public:
  OnDemand() = default;
  explicit OnDemand(Rule rule) : word_(rule.Code()) {}
  OnDemand(const OnDemand& other) : word_(other.word_) { Hold(); }
  OnDemand(OnDemand&& other) noexcept : word_(other.word_) { other.word_ = Rule{}.Code(); }
  OnDemand& operator=(const OnDemand& other) {
    OnDemand copy(other);
    std::swap(word_, copy.word_);
    return *this;
  }
  OnDemand& operator=(OnDemand&& other) noexcept {
    std::swap(word_, other.word_);
    return *this;
  }
  ~OnDemand() { Release(); }

  const T& operator*() const { return Made() ? BlockOf()->value : Rule::FromCode(word_).template Empty<T>(); }
  const T* operator->() const { return &**this; }
  // The collection to change, made now when it was not yet.
  T& Edit() {
    if (!Made()) {
      auto* block = new Block;
      Rule::FromCode(word_).Apply(block->value);
      word_ = reinterpret_cast<uintptr_t>(block);
    }
    return BlockOf()->value;
  }

 private:
  using Block = CountedBlock<T>;
  static_assert(alignof(Block) >= Rule::kCodes, "a block's address must differ from every rule code");

  bool Made() const { return word_ >= Rule::kCodes; }
  Block* BlockOf() const { return reinterpret_cast<Block*>(word_); }
  void Hold() const {
    if (Made()) BlockOf()->Hold();
  }
  void Release() const {
    if (Made()) BlockOf()->Release();
  }

  uintptr_t word_ = Rule{}.Code();
};

}  // namespace tessary::model
