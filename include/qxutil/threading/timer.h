#pragma once

#include "qxutil/base/callback.h"
#include "qxutil/base/export.h"
#include "qxutil/base/location.h"
#include "qxutil/base/time.h"
#include "qxutil/threading/platform_thread.h"

namespace qx {

class BaseTimerTaskInternal;

/// Runs a task after a delay, once or repeatedly. It belongs to the thread that first arms it,
/// which must have a message loop. The task may stop, restart or destroy the timer.
///
///     qx::Timer idle_{/*retain_user_task=*/true, /*is_repeating=*/false};
///     idle_.Start(FROM_HERE, qx::TimeDelta::FromMinutes(5), qx::Bind(&LockScreen));
///     idle_.Reset();  // On every key press.
///
/// Destroying the timer, or the loop, stops it.
class QX_API Timer {
 public:
  /// A timer that gets its task from Start(). Unless the task is retained, it is released whenever
  /// the timer stops.
  Timer(bool retain_user_task, bool is_repeating);

  /// A timer that retains this task. Reset() arms it.
  Timer(const tracked_objects::Location& posted_from, TimeDelta delay, const Closure& user_task,
        bool is_repeating);

  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  virtual ~Timer();

  /// Replaces the delay and the task, and calls Reset().
  void Start(const tracked_objects::Location& posted_from, TimeDelta delay,
             const Closure& user_task);

  /// Disarms the timer, if it is armed.
  void Stop();

  /// Arms the timer for one delay from now. Moving the deadline later posts nothing, so this may be
  /// called very often. Without a task or a message loop it reports that and stops the timer.
  void Reset();

  /// True while armed. Inside its task, a repeating timer already is again and the other kind is
  /// not.
  bool IsRunning() const { return is_running_; }

  /// The whole delay, not what is left of it.
  TimeDelta GetCurrentDelay() const { return delay_; }

  /// When the task is due, while the timer is armed.
  const TimeTicks& desired_run_time() const { return desired_run_time_; }

  const Closure& user_task() const { return user_task_; }

 protected:
  /// Replaces these three without arming or disarming.
  void SetTaskInfo(const tracked_objects::Location& posted_from, TimeDelta delay,
                   const Closure& user_task);

 private:
  friend class BaseTimerTaskInternal;

  void PostNewScheduledTask(TimeDelta delay);
  void AbandonScheduledTask();
  void RunScheduledTask();
  void StopAndAbandon();

  const bool retain_user_task_;
  const bool is_repeating_;
  bool is_running_ = false;
  PlatformThreadId thread_id_ = 0;

  tracked_objects::Location posted_from_;
  TimeDelta delay_;
  Closure user_task_;
  TimeTicks desired_run_time_;

  // The call that is on its way through the loop, which owns it. It outlasts Stop(), for reuse.
  BaseTimerTaskInternal* scheduled_task_ = nullptr;
  TimeTicks scheduled_run_time_;
};

}  // namespace qx
