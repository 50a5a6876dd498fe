#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "qxutil/async_task/message_loop.h"
#include "qxutil/async_task/ref_counted.h"
#include "qxutil/async_task/runnable_method_factory.h"
#include "qxutil/base/export.h"

/// Repeating timers, told apart by an id, on one async_task::MessageLoop. Make, use and release the
/// object on that loop's thread, and hold it in a scoped_refptr.
///
/// Pending firings hold references too, so dropping yours stops nothing. A timer ends with
/// KillTimer(), when its callback is destroyed, or when the loop is destroyed or refuses its post.
class QX_API AsyncTaskTimer : public async_task::MessageLoop::DestructionObserver,
                              public async_task::RefCountedThreadSafe<AsyncTaskTimer> {
 public:
  class Callback {
   public:
    virtual ~Callback() = default;

    /// It may set and kill timers, its own included.
    virtual void OnTimerElapsed(int timer_id) = 0;
  };

  /// On the calling thread's loop, or on `loop`. Without one, no timer can be set.
  AsyncTaskTimer();
  explicit AsyncTaskTimer(async_task::MessageLoop* loop);
  ~AsyncTaskTimer() override;

  /// Calls `callback`, which is held weakly, after `delay_ms`, and again that long after each call
  /// has returned. It replaces a timer of the same id. False, and nothing changes, if there is no
  /// loop or it refuses posts.
  bool SetTimer(int timer_id, std::shared_ptr<Callback> callback, int64_t delay_ms);

  /// Ends the timer, if there is one of that id.
  void KillTimer(int timer_id);

 private:
  struct TimerInfo;

  void WillDestroyCurrentMessageLoop() override;
  void OnTimer(const std::weak_ptr<TimerInfo>& posted_for);
  bool PostFiring(const std::shared_ptr<TimerInfo>& timer);
  bool IsLive(const TimerInfo& timer) const;

  async_task::MessageLoop* loop_;
  async_task::ScopedRunnableMethodFactory<AsyncTaskTimer> method_factory_{this};
  std::unordered_map<int, std::shared_ptr<TimerInfo>> timers_;
};
