#pragma once

#include "qxutil/base/export.h"
#include "qxutil/base/ref_counted.h"
#include "qxutil/base/time.h"

namespace qx {

/// The waiting half of a MessageLoop: it asks its delegate for work, and sleeps when there is none.
/// Only ScheduleWork() may be called on other threads, but any thread may drop the last reference.
class QX_API MessagePump : public RefCountedThreadSafe<MessagePump> {
 public:
  /// The source of work. Each call does at most one piece, and returns true if it did.
  class Delegate {
   public:
    virtual ~Delegate() = default;

    /// Runs an immediate task.
    virtual bool DoWork() = 0;

    /// Runs a delayed task that is due, and stores when the next is due: null if there is none.
    /// After the last task the stored time may be stale until the following call.
    virtual bool DoDelayedWork(TimeTicks* next_delayed_work_time) = 0;

    /// Called when the other two found nothing, before the pump sleeps.
    virtual bool DoIdleWork() = 0;
  };

  /// Serves `delegate` until Quit(). The delegate may call it again, for a nested run.
  virtual void Run(Delegate* delegate) = 0;

  /// Makes the innermost Run() return once the delegate's current call does.
  virtual void Quit() = 0;

  /// Wakes the pump, so that it calls DoWork() soon.
  virtual void ScheduleWork() = 0;

  /// Has DoDelayedWork() called at that time, in place of any time given before.
  virtual void ScheduleDelayedWork(const TimeTicks& delayed_work_time) = 0;

 protected:
  friend class RefCountedThreadSafe<MessagePump>;

  MessagePump() = default;
  virtual ~MessagePump() = default;
};

}  // namespace qx
