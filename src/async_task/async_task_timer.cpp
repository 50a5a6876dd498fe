#include "qxutil/async_task/async_task_timer.h"

#include <tuple>

#include "qxutil/logmgr/log_statement.h"

struct AsyncTaskTimer::TimerInfo {
  int id;
  std::weak_ptr<Callback> callback;
  int64_t delay_ms;
};

AsyncTaskTimer::AsyncTaskTimer() : AsyncTaskTimer(async_task::MessageLoop::current()) {}

AsyncTaskTimer::AsyncTaskTimer(async_task::MessageLoop* loop) : loop_(loop) {
  if (loop_) loop_->AddDestructionObserver(this);
}

AsyncTaskTimer::~AsyncTaskTimer() {
  if (loop_) loop_->RemoveDestructionObserver(this);
}

bool AsyncTaskTimer::SetTimer(int timer_id, std::shared_ptr<Callback> callback, int64_t delay_ms) {
  if (!loop_) {
    FW_LOG(kWarning, "AsyncTaskTimer::SetTimer") << "message loop not set";
    return false;
  }
  const auto timer = std::make_shared<TimerInfo>(timer_id, callback, delay_ms);
  if (!PostFiring(timer)) return false;
  timers_[timer_id] = timer;
  return true;
}

void AsyncTaskTimer::KillTimer(int timer_id) { timers_.erase(timer_id); }

void AsyncTaskTimer::WillDestroyCurrentMessageLoop() {
  FW_LOG(kInfo, "AsyncTaskTimer::WillDestroyCurrentMessageLoop") << "will destroy message loop";
  loop_ = nullptr;
  method_factory_.RevokeMethods();
}

// A firing belongs to a record and not to an id, or setting an id again would start a second chain.
void AsyncTaskTimer::OnTimer(const std::weak_ptr<TimerInfo>& posted_for) {
  const std::shared_ptr<TimerInfo> timer = posted_for.lock();
  if (!timer || !IsLive(*timer)) return;

  const std::shared_ptr<Callback> callback = timer->callback.lock();
  if (!callback) {
    FW_LOG(kWarning, "AsyncTaskTimer::OnTimer")
        << "callback obj has been destroyed. timer_id=" << timer->id;
    KillTimer(timer->id);
    return;
  }
  callback->OnTimerElapsed(timer->id);
  if (IsLive(*timer) && loop_ && !PostFiring(timer)) KillTimer(timer->id);
}

bool AsyncTaskTimer::PostFiring(const std::shared_ptr<TimerInfo>& timer) {
  std::unique_ptr<async_task::Task> firing(
      method_factory_.NewMethod(&AsyncTaskTimer::OnTimer, std::weak_ptr(timer)));
  if (!loop_->PostTask_Helper(firing.get(), timer->delay_ms, /*nestable=*/true,
                              /*priority=*/false)) {
    return false;
  }
  std::ignore = firing.release();
  return true;
}

bool AsyncTaskTimer::IsLive(const TimerInfo& timer) const {
  const auto entry = timers_.find(timer.id);
  return entry != timers_.end() && entry->second.get() == &timer;
}
