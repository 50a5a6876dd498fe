#pragma once

// The queues of a message loop, and how tasks move between them, for both runtimes. A `Pending` has
// the fields `run_time` and `nestable`. In the heap it is a `Delayed`: the same type or one derived
// from it, with an operator< that means "runs after".

#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "qxutil/base/lock.h"
#include "qxutil/base/ref_counted.h"
#include "qxutil/base/time.h"

namespace qx::detail {

/// Stops at the end of the clock's range, so that "practically never" does not come out in the
/// past.
template <class TimePoint>
TimePoint FromNow(TimeDelta delay) {
  const TimePoint now = TimePoint::Now();
  return now + std::min(delay, TimePoint::FromInternalValue(INT64_MAX) - now);
}

/// When a task posted now is due: null without a delay.
template <class TimePoint>
TimePoint CalculateDelayedRuntime(TimeDelta delay) {
  return delay > TimeDelta() ? FromNow<TimePoint>(delay) : TimePoint();
}

/// Tasks leave a queue before they are run or destroyed, since either may use the loop again.
template <class Pending>
Pending TakeFront(std::deque<Pending>& queue) {
  Pending front = std::move(queue.front());
  queue.pop_front();
  return front;
}

/// Delayed tasks, the one to run first at the top.
template <class Pending>
class DelayedHeap {
 public:
  bool empty() const { return tasks_.empty(); }
  const Pending& top() const { return tasks_.front(); }

  void Push(Pending pending) {
    tasks_.push_back(std::move(pending));
    std::push_heap(tasks_.begin(), tasks_.end());
  }

  Pending Pop() {
    std::pop_heap(tasks_.begin(), tasks_.end());
    Pending first = std::move(tasks_.back());
    tasks_.pop_back();
    return first;
  }

 private:
  std::vector<Pending> tasks_;
};

template <class Pending, class Lease, class Delayed = Pending>
class TaskQueues {
 public:
  using TimePoint = decltype(Pending::run_time);

  // For any thread:

  /// Has `insert(incoming)` add a task under the lock, then wakes the pump, unless an earlier task
  /// that still waits there has done so and `always_wake` is false.
  template <class Pump, class Insert>
  void Post(TimeDelta delay, const scoped_refptr<Pump>& pump, bool always_wake, Insert insert) {
    // Once the lock is released, the task may run and the loop be destroyed.
    scoped_refptr<Pump> sleeper;
    {
      const AutoLock hold(incoming_queue_lock_);
      lease_.OnPost(delay);
      if (always_wake || incoming_queue_.empty()) sleeper = pump;
      insert(incoming_queue_);
    }
    if (sleeper) sleeper->ScheduleWork();
  }

  size_t CountIncoming() const {
    const AutoLock hold(incoming_queue_lock_);
    return incoming_queue_.size();
  }

  bool HoldsLease() const {
    const AutoLock hold(incoming_queue_lock_);
    return lease_.held();
  }

  void EndLease() {
    const AutoLock hold(incoming_queue_lock_);
    lease_.End();
  }

  // For the loop's thread:

  /// Takes over everything posted so far, if the last batch is used up. False if nothing is ready.
  bool ReloadWorkQueue() {
    if (!ready_queue.empty()) return true;
    const AutoLock hold(incoming_queue_lock_);
    ready_queue.swap(incoming_queue_);
    return !ready_queue.empty();
  }

  /// Hands immediate tasks to `defer_or_run` until it runs one (true) or none is left. Delayed ones
  /// on the way go to `add_delayed`, which puts them in the heap; the pump hears of a new earliest.
  template <class Pump, class AddDelayed, class DeferOrRun>
  bool DoWork(Pump& pump, AddDelayed add_delayed, DeferOrRun defer_or_run) {
    if (std::exchange(delayed_work_hidden_, false) && !timed_queue.empty()) {
      pump.ScheduleDelayedWork(timed_queue.top().run_time);
    }
    while (ReloadWorkQueue()) {
      Pending pending = TakeFront(ready_queue);
      const TimePoint due = pending.run_time;
      if (due.is_null()) {
        if (defer_or_run(std::move(pending))) return true;
        continue;
      }
      // Of two tasks due at once, the one already in the heap has the lower number.
      const bool earliest = timed_queue.empty() || due < timed_queue.top().run_time;
      add_delayed(std::move(pending));
      if (earliest) pump.ScheduleDelayedWork(due);
    }
    return false;
  }

  /// Hands the earliest delayed task to `defer_or_run` if it is due, and reports in `next` when the
  /// one after it is. `now` is an earlier reading of the clock, renewed only if it is too early.
  /// The pump hears of the next one before the task runs, which may run a modal loop that only the
  /// pump's timer can bring the next one into.
  template <class Pump, class DeferOrRun>
  bool DoDelayedWork(Pump& pump, bool tasks_allowed, TimePoint& now, TimePoint* next,
                     DeferOrRun defer_or_run) {
    if (!tasks_allowed || timed_queue.empty()) {
      delayed_work_hidden_ = !timed_queue.empty();
      *next = now = TimePoint();
      return false;
    }
    const TimePoint due = timed_queue.top().run_time;
    if (due > now) now = TimePoint::Now();
    if (due > now) {
      *next = due;
      return false;
    }
    Pending pending = timed_queue.Pop();
    if (!timed_queue.empty()) {
      *next = timed_queue.top().run_time;
      pump.ScheduleDelayedWork(*next);
    }
    return defer_or_run(std::move(pending));
  }

  /// Sets aside a task that must not run at this depth. False if it may run.
  bool DeferIfNested(Pending& pending, bool nested) {
    if (pending.nestable || !nested) return false;
    deferred_queue.push_back(std::move(pending));
    return true;
  }

  /// True if any of the three queues below holds a task.
  bool HasTakenTasks() const {
    return !ready_queue.empty() || !timed_queue.empty() || !deferred_queue.empty();
  }

  /// Empties all queues with `delete_pending`, which empties the three below and says whether they
  /// held anything. Disposing of a task may post another: false if that showed no sign of ending.
  template <class DeletePending>
  bool Drain(DeletePending delete_pending) {
    constexpr int kMaxPasses = 100;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
      delete_pending();
      ReloadWorkQueue();
      if (!delete_pending()) return true;
    }
    return false;
  }

  std::deque<Pending> ready_queue;
  DelayedHeap<Delayed> timed_queue;
  std::deque<Pending> deferred_queue;

 private:
  // The pump was told of no delayed work because tasks were forbidden, and has dropped its timer.
  bool delayed_work_hidden_ = false;

  mutable Lock incoming_queue_lock_;
  std::deque<Pending> incoming_queue_;
  Lease lease_;
};

}  // namespace qx::detail
