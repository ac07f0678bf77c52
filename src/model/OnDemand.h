#pragma once
// A collection of a record that most records leave empty (the links that only some procedures
// have, what a procedure returns and executes): made on the first change, read as an empty
// collection until then, so that a catalogue of many small records does not hold an empty
// collection of each kind for each.
#include <memory>

namespace tessary::inline model {

// How a collection is made: as it comes (the default), or with the run's case rule for the
// collections that look names up (CaseRule below).
struct AsItComes {
  template <class T>
  static void Apply(T&) {}
  template <class T>
  static const T& Empty() {
    static const T empty;
    return empty;
  }
};

struct CaseRule {
  bool caseSensitive = false;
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

template <class T, class Rule = AsItComes>
class OnDemand {
 public:
  OnDemand() = default;
  explicit OnDemand(Rule rule) : rule_(rule) {}
  const T& operator*() const { return made_ ? *made_ : rule_.template Empty<T>(); }
  const T* operator->() const { return &**this; }
  // The collection to change, made now when it was not yet.
  T& Edit() {
    if (!made_) {
      made_ = std::make_shared<T>();
      rule_.Apply(*made_);
    }
    return *made_;
  }

 private:
  std::shared_ptr<T> made_;  // a copy of the record shares it, as the record's other collections are
  [[no_unique_address]] Rule rule_;
};

}  // namespace tessary::model
