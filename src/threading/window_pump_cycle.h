#pragma once

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "qxutil/base/lazy_instance.h"
#include "qxutil/base/lock.h"
#include "qxutil/base/logging.h"
#include "qxutil/base/windows.h"
#include "threading/pump_cycles.h"

namespace qx::detail {

/// Says that tasks are waiting: the newer pump's message, and the code in the older pump's.
inline constexpr UINT kWorkMessage = WM_USER + 1;

/// What a UI pump reports, once, when it finds that its window has gone.
inline constexpr char kLostWindowReport[] =
    "The message pump's window is gone: from now on its tasks run only in the pump's own loop";

/// The workings of a UI pump, in either runtime. `State` is its WindowsPumpState.
///
/// The pump's address is its timer's id and the wParam of its wake-ups. Since any process can post
/// to a window, that number is never followed, only looked up among the living pumps.
///
/// The window's procedure ignores every request to close it, but the thread's own code may still
/// destroy it. The pump then wakes its thread with thread messages, which only its own loop sees:
/// tasks and delayed tasks no longer run inside other message loops, and the pump says so once.
template <class State>
class WindowPumpCycle {
 public:
  using TimePoint = decltype(State::next_delayed_time_);

  /// Binds a pump to a window of the calling thread, which may be null. PostWakeUp() posts
  /// `wake_up_message` with `wake_up_lparam`. Any thread may destroy the object, and must do so
  /// before the window.
  WindowPumpCycle(State& state, const void* pump, HWND window, UINT wake_up_message,
                  LPARAM wake_up_lparam, int filter_code)
      : pump_(state),
        id_(reinterpret_cast<UINT_PTR>(pump)),
        window_(window),
        wake_up_message_(wake_up_message),
        wake_up_lparam_(wake_up_lparam),
        filter_code_(filter_code) {
    Living& living = living_.Get();
    const AutoLock hold(living.lock);
    living.cycles.push_back(this);
  }
  WindowPumpCycle(const WindowPumpCycle&) = delete;
  WindowPumpCycle& operator=(const WindowPumpCycle&) = delete;
  virtual ~WindowPumpCycle() {
    Living& living = living_.Get();
    const AutoLock hold(living.lock);
    std::erase(living.cycles, this);
  }

  /// For a window procedure: calls OnMessage() of this thread's pump whose address is `id`, and
  /// whose window is `window` unless that is null. False if there is no such pump.
  static bool Deliver(WPARAM id, HWND window, UINT code) {
    Living& living = living_.Get();
    const AutoLock hold(living.lock);
    const auto found = std::ranges::find(living.cycles, id, &WindowPumpCycle::id_);
    if (found == living.cycles.end()) return false;
    WindowPumpCycle& cycle = **found;
    if (cycle.thread_ != ::GetCurrentThreadId()) return false;
    if (window && window != cycle.window_) return false;

    if (cycle.pump_.state_) {
      // A running pump is kept alive by this thread, and is about to run tasks.
      const AutoUnlock release(living.lock);
      cycle.OnMessage(code);
    } else {
      // Only the lock keeps a posting thread from destroying this one.
      cycle.OnMessage(code);
    }
    return true;
  }

  /// Handles WM_TIMER or kWorkMessage, as dispatched by somebody else's message loop.
  void OnMessage(UINT code) {
    if (code == WM_TIMER) HandleTimerMessage();
    if (code == kWorkMessage) HandleWorkMessage();
  }

  void ScheduleWork() {
    // To PostMessageW(), no window means the calling thread.
    WakeOnce(pump_.work_posted_, [this] {
      if (!window_) return false;
      if (!window_lost_ && PostWakeUp()) return true;
      return WindowIsGone() &&
             ::PostThreadMessageW(thread_, wake_up_message_, id_, wake_up_lparam_);
    });
  }

  /// The pump's own wait needs no timer: that is for the time spent in other message loops. A timer
  /// that fires no later than this one would is kept, since its message sets the timer right.
  void ScheduleDelayedWork(TimePoint time) {
    pump_.next_delayed_time_ = time;
    if (!window_ || window_lost_) return;
    const int period = std::max<int>(pump_.GetCurrentDelay(), USER_TIMER_MINIMUM);
    const TimePoint fires = TimePoint::Now() + TimeDelta::FromMilliseconds(period);
    if (timer_set_ && timer_fires_ <= fires) return;
    timer_set_ = ::SetTimer(window_, id_, period, nullptr) != 0;
    timer_fires_ = fires;
  }

  /// Serves the innermost run until it is quit.
  void DoRunLoop() {
    const auto& run = *pump_.state_;
    input_unclaimed_ = false;
    while (!run.quit_requested) {
      bool more = ProcessNextWindowsMessage();
      if (!run.quit_requested) more |= run.delegate->DoWork();
      if (run.quit_requested) break;
      more |= run.delegate->DoDelayedWork(&pump_.next_delayed_time_);
      if (more && pump_.next_delayed_time_.is_null()) KillTimer();

      if (more || run.quit_requested || run.delegate->DoIdleWork() || run.quit_requested) {
        input_unclaimed_ = false;
      } else if (window_ && WindowIsGone() && pump_.work_posted_.exchange(false)) {
        // The wake-up may have gone with the window, or been taken and dropped by another message
        // loop. Whatever was posted before it can no longer come is looked for once more.
        continue;
      } else {
        WaitForWork();
      }
    }
  }

  /// Handles a message taken off the queue during a run. False if the queue seems to be empty.
  bool ProcessMessageHelper(const MSG& message) {
    input_unclaimed_ = false;
    if (message.message == WM_QUIT) {
      pump_.state_->quit_requested = true;
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    if (IsWakeUp(message)) return ProcessPumpReplacementMessage();
    MSG filtered = message;
    if (!::CallMsgFilterW(&filtered, filter_code_)) Dispatch(filtered);
    return true;
  }

 protected:
  /// Called on any thread. False if nothing was posted.
  virtual bool PostWakeUp() = 0;

  virtual void Dispatch(const MSG& message) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }

 private:
  struct Living {
    Lock lock;
    std::vector<WindowPumpCycle*> cycles;
  };

  // An application message that keeps its turn in the queue: it never stands in for a wake-up.
  static constexpr UINT kRepostedMessage = 0x93FE;

  // Any process can post to the window, so only the pump's own address makes a wake-up of a message
  // with that number. Any other is dispatched, and the window procedure drops it.
  bool IsWakeUp(const MSG& message) const {
    const bool addressed = message.hwnd == window_ || (!message.hwnd && window_lost_);
    return window_ && addressed && message.message == wake_up_message_ && message.wParam == id_;
  }

  // Asks the system: a handle that no longer names a window of this thread may even have been given
  // to a stranger's window, which must get no wake-up. Once gone, the window stays gone.
  bool WindowIsGone() {
    if (window_lost_) return true;
    if (::GetWindowThreadProcessId(window_, nullptr) == thread_) return false;
    if (!window_lost_.exchange(true)) LOG(ERROR) << kLostWindowReport;
    return true;
  }

  // The peek also handles all sent messages. Whatever those ask of the delegate is seen by the rest
  // of the cycle, before it waits.
  bool ProcessNextWindowsMessage() {
    MSG message;
    return ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) && ProcessMessageHelper(message);
  }

  // Posted messages come before input, painting and timers, which a stream of wake-ups would
  // starve. So each wake-up lets one other message through before the next can be posted.
  bool ProcessPumpReplacementMessage() {
    MSG message;
    const bool found = ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
    pump_.work_posted_ = false;
    if (!found) return false;
    if (message.message == kRepostedMessage && !RepostAndTakeNext(&message)) return false;

    // A copy of the wake-up stands in for no message. Handled as a wake-up, it would nest this
    // cycle once for each copy in the queue.
    if (IsWakeUp(message)) return true;

    // The message may lead into another message loop, in which only a wake-up gets tasks run.
    if (message.message != WM_QUIT) ScheduleWork();
    return ProcessMessageHelper(message);
  }

  static bool RepostAndTakeNext(MSG* message) {
    ::PostMessageW(message->hwnd, message->message, message->wParam, message->lParam);
    return ::PeekMessageW(message, nullptr, 0, 0, PM_NOREMOVE) &&
           message->message != kRepostedMessage &&
           ::PeekMessageW(message, nullptr, 0, 0, PM_REMOVE);
  }

  // With input queues attached, the wait reports input that only the other thread can take, and
  // would go on doing so. Once a whole cycle has found nothing behind a report, only new input
  // counts. Peeking here instead would handle sent messages behind the cycle's back.
  void WaitForWork() {
    const DWORD flags = input_unclaimed_ ? 0 : MWMO_INPUTAVAILABLE;
    input_unclaimed_ = ::MsgWaitForMultipleObjectsEx(0, nullptr, TimeoutOf(pump_), QS_ALLINPUT,
                                                     flags) == WAIT_OBJECT_0;
  }

  void HandleWorkMessage() {
    const auto* run = pump_.state_;
    // The pump only posts its wake-up, so a sent one is a stranger's, and the peek for a
    // replacement would take the next that is waiting and nest this once for each. But a posted
    // wake-up that a modal loop dispatches while the thread answers a sent message looks sent too,
    // and must still run tasks: so a wake-up that looks sent only runs them.
    if (!run || run->no_run_call || ::InSendMessageEx(nullptr) != ISMEX_NOSEND) {
      pump_.work_posted_ = false;
    } else {
      ProcessPumpReplacementMessage();
    }
    if (run && run->delegate->DoWork()) ScheduleWork();
  }

  void HandleTimerMessage() {
    KillTimer();
    if (!pump_.state_) return;
    // A dialog that the task showed may have used up a wake-up while tasks were forbidden.
    if (pump_.state_->delegate->DoDelayedWork(&pump_.next_delayed_time_)) ScheduleWork();
    if (!pump_.next_delayed_time_.is_null()) ScheduleDelayedWork(pump_.next_delayed_time_);
  }

  void KillTimer() {
    // Asked for after every task, which would otherwise cost a system call each.
    if (std::exchange(timer_set_, false)) ::KillTimer(window_, id_);
  }

  // Leaky, because a window's procedure may be called at any time.
  static constinit inline LeakyLazyInstance<Living> living_;

  State& pump_;
  const UINT_PTR id_;
  const HWND window_;
  const UINT wake_up_message_;
  const LPARAM wake_up_lparam_;
  const int filter_code_;
  const DWORD thread_ = ::GetCurrentThreadId();
  std::atomic<bool> window_lost_ = false;
  bool timer_set_ = false;
  TimePoint timer_fires_;  // When the timer that is set fires first.
  bool input_unclaimed_ = false;
};

}  // namespace qx::detail
