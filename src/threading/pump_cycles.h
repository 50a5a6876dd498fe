#pragma once

// How the pumps of both runtimes take turns between their delegate and their way of waiting. The
// cycle for window messages is in window_pump_cycle.h. A `State` is a WindowsPumpState.

#include <atomic>

#include "qxutil/base/time.h"
#include "qxutil/base/windows.h"

namespace qx::detail {

/// Serves `delegate`, sleeping on `wake_event`, until it clears `keep_running`. That is then set
/// again, for the run around this one or the next.
template <class Delegate, class TimePoint, class Event>
void RunEventCycle(Delegate& delegate, bool& keep_running, TimePoint& next_delayed_time,
                   Event& wake_event) {
  do {
    bool more = delegate.DoWork();
    if (keep_running) more |= delegate.DoDelayedWork(&next_delayed_time);
    if (more || !keep_running || delegate.DoIdleWork() || !keep_running) continue;

    if (next_delayed_time.is_null()) {
      wake_event.Wait();
    } else if (const TimeDelta delay = next_delayed_time - TimePoint::Now(); delay > TimeDelta()) {
      wake_event.TimedWait(delay);
    } else {
      next_delayed_time = TimePoint();
    }
  } while (keep_running);
  keep_running = true;
}

/// Makes a run the pump's innermost until the end of the scope.
template <class State>
class ScopedPumpRun {
 public:
  template <class Delegate>
  ScopedPumpRun(State& pump, Delegate* delegate) : pump_(pump), outer_(pump.state_) {
    run_.delegate = delegate;
    if (outer_) run_.run_depth = outer_->run_depth + 1;
    pump_.state_ = &run_;
  }
  ScopedPumpRun(const ScopedPumpRun&) = delete;
  ScopedPumpRun& operator=(const ScopedPumpRun&) = delete;
  ~ScopedPumpRun() { pump_.state_ = outer_; }

 private:
  State& pump_;
  typename State::PumpRunState* const outer_;
  typename State::PumpRunState run_;
};

/// Calls `post` unless a wake-up is on its way already. If that fails, the next call tries again.
template <class Post>
void WakeOnce(std::atomic<bool>& work_posted, Post post) {
  if (!work_posted.exchange(true) && !post()) work_posted = false;
}

/// The time-out of a wait that must end when delayed work is due.
template <class State>
DWORD TimeoutOf(const State& pump) {
  const int delay = pump.GetCurrentDelay();
  return delay < 0 ? INFINITE : static_cast<DWORD>(delay);
}

/// Serves the innermost run of an I/O pump until it is quit. `poll` handles a completion without
/// waiting and says whether there was one; `wait` sleeps until there is something to do.
template <class State, class Poll, class Wait>
void RunCompletionCycle(State& pump, Poll poll, Wait wait) {
  const auto& run = *pump.state_;
  while (!run.quit_requested) {
    bool more = run.delegate->DoWork();
    if (!run.quit_requested) more |= poll();
    if (!run.quit_requested) more |= run.delegate->DoDelayedWork(&pump.next_delayed_time_);
    if (more || run.quit_requested || run.delegate->DoIdleWork() || run.quit_requested) continue;
    wait();
  }
}

}  // namespace qx::detail
