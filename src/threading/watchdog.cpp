#include "qxutil/threading/watchdog.h"

#include "base/condition_variable.h"
#include "qxutil/base/lazy_instance.h"
#include "qxutil/base/lock.h"
#include "qxutil/base/logging.h"
#include "qxutil/threading/platform_thread.h"

namespace qx {
namespace {

constexpr TimeDelta kLongestUndebuggedAlarm = TimeDelta::FromMilliseconds(2);

/// An alarm that was held up, and for how long.
struct DebuggerBreak {
  TimeTicks time;
  TimeDelta length;
};

/// The latest break of any watchdog. Its lock is taken after a watchdog's own.
class LastBreak {
 public:
  DebuggerBreak Read() {
    const AutoLock hold(lock_);
    return value_;
  }

  void Write(DebuggerBreak value) {
    const AutoLock hold(lock_);
    value_ = value;
  }

 private:
  Lock lock_;
  DebuggerBreak value_;
};

constinit LeakyLazyInstance<LastBreak> g_last_break;

}  // namespace

/// The watchdog's thread, with the state that it shares with the watchdog's users.
class Watchdog::ThreadDelegate final : public PlatformThread::Delegate {
 public:
  ThreadDelegate(Watchdog* watchdog, TimeDelta duration, const std::string& watched_name)
      : watchdog_(watchdog), duration_(duration), name_(watched_name + " Watchdog") {}

  void Start() {
    enabled_ = PlatformThread::Create(/*stack_size=*/0, this, &thread_);
    DCHECK(enabled_);
  }

  void Join() {
    if (enabled_) PlatformThread::Join(thread_);
  }

  void Arm(TimeTicks start_time) {
    {
      const AutoLock hold(lock_);
      if (IsEnding()) return;
      start_time_ = start_time;
      state_ = ARMED;
    }
    changed_.Signal();
  }

  // Waking the thread would only make it go back to sleep.
  void Disarm() {
    const AutoLock hold(lock_);
    if (!IsEnding()) state_ = UNARMED;
  }

  void Cleanup() {
    const AutoLock hold(lock_);
    if (IsEnding()) return;
    state_ = STOPPING;
    changed_.Signal();
  }

  bool IsJoinable() {
    const AutoLock hold(lock_);
    return !enabled_ || state_ == STOPPED;
  }

 private:
  enum State { ARMED, UNARMED, STOPPING, STOPPED };

  bool IsEnding() const { return state_ == STOPPING || state_ == STOPPED; }

  void ThreadMain() override {
    PlatformThread::SetName(name_.c_str());
    const AutoLock hold(lock_);
    while (state_ != STOPPING) {
      if (state_ == ARMED) {
        WatchClock();
      } else {
        changed_.Wait();
      }
    }
    state_ = STOPPED;
  }

  void WatchClock() {
    const TimeDelta remaining = duration_ - (TimeTicks::Now() - start_time_);
    if (remaining.InMilliseconds() > 0) {
      changed_.TimedWait(remaining);
    } else if (!ExcuseDebuggerBreak()) {
      RaiseAlarm();
    }
  }

  // True if the clock ran through a break; the arming has then been extended or dropped.
  bool ExcuseDebuggerBreak() {
    const DebuggerBreak last = g_last_break.Get().Read();
    if (last.time.is_null() || last.time <= start_time_) return false;
    start_time_ += last.length;
    if (last.time > start_time_) state_ = UNARMED;
    return true;
  }

  void RaiseAlarm() {
    state_ = UNARMED;
    const TimeTicks alarm_time = TimeTicks::Now();
    {
      const AutoUnlock release(lock_);
      watchdog_->Alarm();
    }
    const TimeDelta length = TimeTicks::Now() - alarm_time;
    if (length > kLongestUndebuggedAlarm) g_last_break.Get().Write({alarm_time, length});
  }

  Watchdog* const watchdog_;
  const TimeDelta duration_;
  const std::string name_;
  bool enabled_ = false;
  PlatformThreadHandle thread_ = nullptr;

  // Guards what follows. It is not held during Alarm().
  Lock lock_;
  ConditionVariable changed_{&lock_};
  State state_ = UNARMED;
  TimeTicks start_time_;
};

Watchdog::Watchdog(const TimeDelta& duration, const std::string& thread_watched_name, bool enabled)
    : delegate_(std::make_unique<ThreadDelegate>(this, duration, thread_watched_name)) {
  if (enabled) delegate_->Start();
}

Watchdog::~Watchdog() {
  Cleanup();
  delegate_->Join();
}

void Watchdog::Arm() { ArmAtStartTime(TimeTicks::Now()); }

void Watchdog::ArmAtStartTime(TimeTicks start_time) { delegate_->Arm(start_time); }

void Watchdog::ArmSomeTimeDeltaAgo(const TimeDelta& time_delta) {
  ArmAtStartTime(TimeTicks::Now() - time_delta);
}

void Watchdog::Disarm() { delegate_->Disarm(); }

void Watchdog::Cleanup() { delegate_->Cleanup(); }

bool Watchdog::IsJoinable() { return delegate_->IsJoinable(); }

void Watchdog::ResetStaticData() { g_last_break.Get().Write({}); }

}  // namespace qx
