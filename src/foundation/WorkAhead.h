#pragma once
// Items 0..count-1 of a job worked out on helper threads ahead of one consumer that takes them in
// order, so that the consumer's own order-bound work overlaps the work that needs no order. The
// helpers stay at most `window` items beyond the item taken last, and begin no item while the
// results waiting weigh `budget` or more (a result's weight is what `weigh` says, e.g. its bytes),
// so the results waiting at any time are bounded in number and, but for the items in progress, in
// weight. A consumer that would wait for an item in progress works out the next items no one has
// begun instead, under the same bounds, so that no thread idles while there is work to do; one that
// reaches an item no one has begun works it out itself.
//
// An item's result may hold steps of its own (e.g. the parts of a file read ahead), worked out by
// whichever thread gets to them, in increasing order, and taken in order by the consumer once it
// holds the result: the steps of the item taken last come first, then those of the next items
// worked out, then the next items. The steps waiting of one item weigh at most the steps' budget
// before their next one is begun (and once they reach it, the helpers wait until half of it is
// free); those of the items not yet taken count in the job's budget too.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace tessary::inline foundation {

template <class Result, class Step = std::monostate>
class WorkAhead {
 public:
  using Work = std::function<Result(size_t)>;
  using Weigh = std::function<size_t(const Result&)>;
  struct Steps {
    std::function<size_t(const Result&)> count;       // the steps a result holds; none without it
    std::function<Step(const Result&, size_t)> work;  // works out step j of a result
    std::function<size_t(const Step&)> weigh;         // none: steps weigh nothing
    size_t budget = SIZE_MAX;                         // of the steps waiting, per item
  };
  WorkAhead(size_t count, int32_t helpers, size_t window, Work work, Weigh weigh = nullptr, size_t budget = SIZE_MAX,
            Steps steps = {})
      : count_(count),
        window_(window < 1 ? 1 : window),
        work_(std::move(work)),
        weigh_(std::move(weigh)),
        budget_(budget),
        steps_(std::move(steps)) {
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

  // Item i's result, once it is worked out (by the consumer, here, when no one had begun it, so
  // that its steps are shared all the same); a failure of the work is thrown here. Items are taken
  // in increasing order; the result stays here, with its steps, until Finish or the next Take.
  Result& Take(size_t i) {
    std::unique_lock<std::mutex> guard(lock_);
    FinishTaken(guard);
    taken_ = i + 1;
    if (i >= next_) {
      next_ = i + 1;
      Do(Task{i}, guard);
    }
    while (items_.count(i) == 0) Wait(guard);
    Item& item = items_.at(i);
    held_ -= item.weight + item.stepsHeld;
    if (auto* failure = std::get_if<std::exception_ptr>(&item.outcome)) {
      const std::exception_ptr thrown = *failure;
      items_.erase(i);
      guard.unlock();
      changed_.notify_all();
      std::rethrow_exception(thrown);
    }
    current_ = i;
    guard.unlock();
    changed_.notify_all();
    return std::get<Result>(item.outcome);
  }

  // Step j of the result taken last, once it is worked out (the consumer works meanwhile at what
  // no one has begun); a failure of the step's work is thrown here. Empty when no one had begun
  // step j: the consumer does it itself. Steps are taken in increasing order.
  std::optional<Step> TakeStep(size_t j) {
    std::unique_lock<std::mutex> guard(lock_);
    Item& item = items_.at(current_);
    if (j >= item.nextStep) {
      item.nextStep = std::min(j + 1, item.steps);
      return std::nullopt;
    }
    while (item.doneSteps.count(j) == 0) Wait(guard);
    auto outcome = std::move(item.doneSteps.at(j));
    item.doneSteps.erase(j);
    item.stepsHeld -= outcome.weight;
    // Steps that reached their budget wait until half of it is free, not one step, so that small
    // steps do not pass the work to and fro between the threads.
    const bool roomAgain = item.stepsFull && item.stepsHeld < steps_.budget / 2 + steps_.budget % 2;
    if (roomAgain) item.stepsFull = false;
    guard.unlock();
    if (roomAgain) changed_.notify_all();
    if (auto* failure = std::get_if<std::exception_ptr>(&outcome.outcome)) std::rethrow_exception(*failure);
    return std::move(std::get<Step>(outcome.outcome));
  }

  // The consumer is done with the result taken last: no one begins its further steps, and it goes
  // once the steps in progress end.
  void Finish() {
    std::unique_lock<std::mutex> guard(lock_);
    FinishTaken(guard);
  }

 private:
  template <class T>
  struct Done {
    std::variant<T, std::exception_ptr> outcome;
    size_t weight;
  };
  struct Item : Done<Result> {
    explicit Item(Done<Result> done) : Done<Result>(std::move(done)) {}
    size_t steps = 0;
    size_t nextStep = 0;  // the first step no one has begun
    size_t stepsInProgress = 0;
    size_t stepsHeld = 0;    // the weight of the steps in doneSteps
    bool stepsFull = false;  // they reached the steps' budget and have not yet come down to half
    std::map<size_t, Done<Step>> doneSteps;
  };
  static constexpr size_t kNone = SIZE_MAX;
  // A piece of work: item `item`, or its step `step`.
  struct Task {
    size_t item;
    size_t step = kNone;
  };

  void Help() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
      std::optional<Task> task;
      changed_.wait(guard, [&] { return stop_ || (task = Begin()); });
      if (stop_) return;
      Do(*task, guard);
    }
  }

  // The consumer's wait for an item or a step: it works meanwhile at what the bounds let anyone
  // begin.
  void Wait(std::unique_lock<std::mutex>& guard) {
    if (std::optional<Task> task = Begin()) {
      Do(*task, guard);
    } else {
      changed_.wait(guard);
    }
  }

  // The next piece of work the bounds let anyone begin, nearest the consumer first, marked begun;
  // called under the lock.
  std::optional<Task> Begin() {
    for (auto& [i, item] : items_) {
      const bool taken = i == current_;
      if (item.nextStep < item.steps && !item.stepsFull && (taken || held_ < budget_)) {
        ++item.stepsInProgress;
        return Task{i, item.nextStep++};
      }
    }
    if (next_ < count_ && next_ < taken_ + window_ && held_ < budget_) return Task{next_++};
    return std::nullopt;
  }

  // Works out the task outside the lock and leaves its outcome for the consumer; called, and
  // returns, under the lock.
  void Do(const Task& task, std::unique_lock<std::mutex>& guard) {
    if (task.step == kNone) {
      guard.unlock();
      Item item{Run<Result>([&] { return work_(task.item); }, weigh_)};
      if (const Result* result = std::get_if<Result>(&item.outcome))
        item.steps = steps_.count ? steps_.count(*result) : 0;
      guard.lock();
      held_ += item.weight;
      items_.emplace(task.item, std::move(item));
    } else {
      Item& item = items_.at(task.item);  // stays while its step is in progress
      const Result& result = std::get<Result>(item.outcome);
      guard.unlock();
      Done<Step> step = Run<Step>([&] { return steps_.work(result, task.step); }, steps_.weigh);
      guard.lock();
      --item.stepsInProgress;
      item.stepsHeld += step.weight;
      item.stepsFull = item.stepsFull || item.stepsHeld >= steps_.budget;
      if (task.item != current_) held_ += step.weight;
      item.doneSteps.emplace(task.step, std::move(step));
    }
    changed_.notify_all();
  }

  template <class T, class F, class W>
  static Done<T> Run(F work, const W& weigh) {
    try {
      T result = work();
      const size_t weight = weigh ? weigh(result) : 0;
      return Done<T>{std::variant<T, std::exception_ptr>(std::in_place_index<0>, std::move(result)), weight};
    } catch (...) {
      return Done<T>{std::variant<T, std::exception_ptr>(std::in_place_index<1>, std::current_exception()), 0};
    }
  }

  // Ends the consumer's hold on the result taken last: its steps in progress are waited for, and it
  // is destroyed outside the lock. Called, and returns, under the lock.
  void FinishTaken(std::unique_lock<std::mutex>& guard) {
    if (current_ == kNone) return;
    Item& item = items_.at(current_);
    item.nextStep = item.steps;
    changed_.wait(guard, [&] { return item.stepsInProgress == 0; });
    auto node = items_.extract(current_);
    current_ = kNone;
    guard.unlock();
    node = {};
    changed_.notify_all();
    guard.lock();
  }

  const size_t count_;
  const size_t window_;
  const Work work_;
  const Weigh weigh_;
  const size_t budget_;
  const Steps steps_;
  size_t held_ = 0;  // the weight of the results in items_ not taken, with their steps'
  std::mutex lock_;
  std::condition_variable changed_;
  size_t next_ = 0;               // the first item no one has begun
  size_t taken_ = 0;              // the items below it are the consumer's
  size_t current_ = kNone;        // the item the consumer holds
  std::map<size_t, Item> items_;  // worked out and not yet finished with
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tessary::inline foundation
