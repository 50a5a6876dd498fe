#pragma once

#include "qxutil/async_task/ref_counted.h"
#include "qxutil/async_task/time.h"
#include "qxutil/async_task/waitable_event.h"
#include "qxutil/base/export.h"

namespace async_task {

/// The waiting half of a MessageLoop. It works as qx::MessagePump does, but on the wall clock.
/// Only ScheduleWork() may be called on other threads, but any thread may drop the last reference.
class QX_API MessagePump : public RefCountedThreadSafe<MessagePump> {
 public:
  /// The source of work: see qx::MessagePump::Delegate.
  class Delegate {
   public:
    virtual ~Delegate() = default;

    virtual bool DoWork() = 0;
    virtual bool DoDelayedWork(Time* next_delayed_work_time) = 0;
    virtual bool DoIdleWork() = 0;
  };

  virtual ~MessagePump();

  /// Serves `delegate` until Quit(). The delegate may call it again, for a nested run.
  virtual void Run(Delegate* delegate) = 0;

  /// Serves `delegate` from the host's own message loop, without Run(), if this pump can and is not
  /// running already. Null ends that.
  virtual void SetNoRunCallDelegate(Delegate* delegate);

  /// Makes the innermost Run() return once the delegate's current call does.
  virtual void Quit() = 0;

  /// Wakes the pump, so that it calls DoWork() soon.
  virtual void ScheduleWork() = 0;

  /// Has DoDelayedWork() called at that time, in place of any time given before.
  virtual void ScheduleDelayedWork(const Time& delayed_work_time) = 0;
};

/// The pump of a thread that only runs tasks. It sleeps on an event.
class QX_API MessagePumpDefault : public MessagePump {
 public:
  MessagePumpDefault();
  ~MessagePumpDefault() override;

  void Run(Delegate* delegate) override;
  void Quit() override;
  void ScheduleWork() override;
  void ScheduleDelayedWork(const Time& delayed_work_time) override;

 private:
  bool keep_running_ = true;
  Time delayed_work_time_;
  WaitableEvent event_;
};

}  // namespace async_task
