#pragma once
// Two pieces of work at once: the first on a thread of its own, the second on this one. A failure
// is passed on as running them one after the other would meet it: the first's before the second's.
#include <exception>
#include <future>

namespace tessary::inline foundation {

// With twoThreads false the two run here, first then second.
template <class First, class Second>
void RunSideBySide(bool twoThreads, First&& first, Second&& second) {
  if (!twoThreads) {
    first();
    second();
    return;
  }
  std::future<void> side = std::async(std::launch::async, [&first] { first(); });
  std::exception_ptr failure;
  try {
    second();
  } catch (...) {
    failure = std::current_exception();
  }
  side.get();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tessary::foundation
