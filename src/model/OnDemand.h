#pragma once
// A collection of a record that most records leave empty (the links that only some procedures
// have): made on the first change, read as an empty collection until then, so that a catalogue
// of many small records does not hold an empty collection of each kind for each.
#include <memory>

namespace tessary {

template <class T>
class OnDemand {
 public:
  const T& operator*() const { return made_ ? *made_ : Empty(); }
  const T* operator->() const { return &**this; }
  // The collection to change, made now when it was not yet.
  T& Edit() {
    if (!made_) made_ = std::make_shared<T>();
    return *made_;
  }

 private:
  static const T& Empty() {
    static const T empty;
    return empty;
  }
  std::shared_ptr<T> made_;  // a copy of the record shares it, as the record's other collections are
};

}  // namespace tessary
