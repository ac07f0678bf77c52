#pragma once
// Items 0..count-1 of a job worked out on helper threads ahead of one consumer that takes them in
// order, so that the consumer's own order-bound work overlaps the work that needs no order. The
// helpers stay at most `window` items beyond the item taken last, and begin no item while the
// results waiting weigh `budget` or more (a result's weight is what `weigh` says, e.g. its bytes),
// so the results waiting at any time are bounded in number and, but for the items in progress, in
// weight. A consumer that would wait for an item in progress works out the next items no one has
// begun instead, under the same bounds, so that no thread idles while there is work to do.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

namespace tessary::inline foundation {

template <class Result>
class WorkAhead {
 public:
  using Work = std::function<Result(size_t)>;
  using Weigh = std::function<size_t(const Result&)>;
  WorkAhead(size_t count, int32_t helpers, size_t window, Work work, Weigh weigh = nullptr, size_t budget = SIZE_MAX)
      : count_(count),
        window_(window < 1 ? 1 : window),
        work_(std::move(work)),
        weigh_(std::move(weigh)),
        budget_(budget) {
    for (int32_t h = 0; h < helpers; ++h) threads_.emplace_back([this] { Help(); });
  }
  ~WorkAhead() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      stop_ = true;
    }
    changed_.notify_all();
    for (auto& t : threads_) t.join();
  }
  WorkAhead(const WorkAhead&) = delete;
  WorkAhead& operator=(const WorkAhead&) = delete;

  // Item i's result, once it is worked out; a failure of the work is thrown here. Empty when no one
  // had begun item i: the consumer does it itself (no helper will). Items are taken in increasing
  // order.
  std::optional<Result> Take(size_t i) {
    std::unique_lock<std::mutex> guard(lock_);
    taken_ = i + 1;
    if (i >= next_) {
      next_ = i + 1;
      guard.unlock();
      changed_.notify_all();
      return std::nullopt;
    }
    while (done_.count(i) == 0) {
      if (MayBegin()) {
        WorkOut(guard);
      } else {
        changed_.wait(guard);
      }
    }
    auto outcome = std::move(done_.at(i).outcome);
    held_ -= done_.at(i).weight;
    done_.erase(i);
    guard.unlock();
    changed_.notify_all();
    if (auto* failure = std::get_if<std::exception_ptr>(&outcome)) std::rethrow_exception(*failure);
    return std::move(std::get<Result>(outcome));
  }

 private:
  using Outcome = std::variant<Result, std::exception_ptr>;
  struct Done {
    Outcome outcome;
    size_t weight;
  };

  void Help() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
      changed_.wait(guard, [&] { return stop_ || MayBegin(); });
      if (stop_) return;
      WorkOut(guard);
    }
  }

  // Whether the bounds let anyone begin the next item; called under the lock.
  bool MayBegin() const { return next_ < count_ && next_ < taken_ + window_ && held_ < budget_; }

  // Works out the next item outside the lock and leaves its outcome in done_; called, and returns,
  // under the lock.
  void WorkOut(std::unique_lock<std::mutex>& guard) {
    const size_t i = next_++;
    guard.unlock();
    Outcome outcome = Run(i);
    const size_t weight = Weight(outcome);
    guard.lock();
    held_ += weight;
    done_.emplace(i, Done{std::move(outcome), weight});
    changed_.notify_all();
  }

  Outcome Run(size_t i) {
    try {
      return Outcome(std::in_place_index<0>, work_(i));
    } catch (...) {
      return Outcome(std::in_place_index<1>, std::current_exception());
    }
  }

  size_t Weight(const Outcome& outcome) const {
    const Result* result = std::get_if<Result>(&outcome);
    return weigh_ && result ? weigh_(*result) : 0;
  }

  const size_t count_;
  const size_t window_;
  const Work work_;
  const Weigh weigh_;
  const size_t budget_;
  size_t held_ = 0;  // the weight of the results in done_
  std::mutex lock_;
  std::condition_variable changed_;
  size_t next_ = 0;   // the first item no one has begun
  size_t taken_ = 0;  // the items below it are the consumer's
  std::map<size_t, Done> done_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tessary::inline foundation
