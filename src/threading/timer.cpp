#include "qxutil/threading/timer.h"

#include <utility>

#include "qxutil/base/bind.h"
#include "qxutil/base/logging.h"
#include "qxutil/threading/thread_task_runner_handle.h"
#include "threading/task_queues.h"

// The user task may own its timer, so whatever can release that task comes last in its function.

namespace qx {

/// The link from a posted task to its timer. Whichever of the two goes first tells the other.
class BaseTimerTaskInternal {
 public:
  explicit BaseTimerTaskInternal(Timer* timer) : timer_(timer) {}

  ~BaseTimerTaskInternal() {
    if (timer_) timer_->StopAndAbandon();
  }

  void Run() {
    Timer* const timer = std::exchange(timer_, nullptr);
    if (!timer) return;
    timer->scheduled_task_ = nullptr;
    timer->RunScheduledTask();
  }

  void Abandon() { timer_ = nullptr; }

 private:
  Timer* timer_;
};

Timer::Timer(bool retain_user_task, bool is_repeating)
    : retain_user_task_(retain_user_task), is_repeating_(is_repeating) {}

Timer::Timer(const tracked_objects::Location& posted_from, TimeDelta delay,
             const Closure& user_task, bool is_repeating)
    : Timer(/*retain_user_task=*/true, is_repeating) {
  SetTaskInfo(posted_from, delay, user_task);
}

Timer::~Timer() { StopAndAbandon(); }

void Timer::Start(const tracked_objects::Location& posted_from, TimeDelta delay,
                  const Closure& user_task) {
  const Closure released_last = user_task_;
  SetTaskInfo(posted_from, delay, user_task);
  Reset();
}

void Timer::Stop() {
  is_running_ = false;
  if (!retain_user_task_) user_task_.Reset();
}

void Timer::Reset() {
  DCHECK(!user_task_.is_null());
  if (user_task_.is_null()) {
    Stop();
    return;
  }

  if (scheduled_task_) {
    desired_run_time_ = detail::FromNow<TimeTicks>(delay_);
    if (scheduled_run_time_ < desired_run_time_) {
      // That task comes too early, and will then post another for the rest.
      is_running_ = true;
      return;
    }
    AbandonScheduledTask();
  }
  PostNewScheduledTask(delay_);
}

void Timer::SetTaskInfo(const tracked_objects::Location& posted_from, TimeDelta delay,
                        const Closure& user_task) {
  posted_from_ = posted_from;
  delay_ = delay;
  user_task_ = user_task;
}

void Timer::PostNewScheduledTask(TimeDelta delay) {
  DCHECK(scheduled_task_ == NULL);
  const scoped_refptr<SingleThreadTaskRunner> runner = ThreadTaskRunnerHandle::Current();
  if (!runner) {
    Stop();
    return;
  }

  is_running_ = true;
  if (thread_id_ == 0) thread_id_ = PlatformThread::CurrentId();
  scheduled_run_time_ = desired_run_time_ = detail::FromNow<TimeTicks>(delay);
  scheduled_task_ = new BaseTimerTaskInternal(this);

  // A refused task is destroyed here, which stops the timer.
  runner->PostDelayedTask(posted_from_, Bind(&BaseTimerTaskInternal::Run, Owned(scheduled_task_)),
                          delay);
}

void Timer::AbandonScheduledTask() {
  DCHECK_AS(thread_id_ == 0 || thread_id_ == PlatformThread::CurrentId(),
            "thread_id_ == 0 || thread_id_ == static_cast<int>(PlatformThread::CurrentId())");
  if (scheduled_task_) std::exchange(scheduled_task_, nullptr)->Abandon();
}

void Timer::RunScheduledTask() {
  if (!is_running_) return;

  if (scheduled_run_time_ < desired_run_time_) {
    const TimeDelta remaining = desired_run_time_ - TimeTicks::Now();
    if (remaining > TimeDelta()) {
      PostNewScheduledTask(remaining);
      return;
    }
  }

  // A copy, since the task may replace itself or destroy the timer.
  const Closure task = user_task_;
  if (is_repeating_) {
    PostNewScheduledTask(delay_);
  } else {
    Stop();
  }
  task.Run();
}

void Timer::StopAndAbandon() {
  AbandonScheduledTask();
  Stop();
}

}  // namespace qx
