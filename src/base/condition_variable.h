#pragma once

#include <list>
#include <memory>

#include "qxutil/base/lock.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/time.h"
#include "qxutil/base/windows.h"

namespace qx {

/// One way of providing ConditionVariable's operations.
class ConditionVarImpl {
 public:
  virtual ~ConditionVarImpl() = default;

  virtual void Wait() { TimedWait(TimeDelta::FromMilliseconds(INFINITE)); }
  virtual void TimedWait(TimeDelta max_time) = 0;
  virtual void Broadcast() = 0;
  virtual void Signal() = 0;
};

/// Lets threads wait for a change to the state that a Lock guards. A wait may end for no reason, so
/// test the state in a loop.
class ConditionVariable {
 public:
  /// `user_lock` must outlive this object.
  explicit ConditionVariable(Lock* user_lock);

  /// Releases the lock, which the caller must hold exactly once, waits, and acquires it again.
  void Wait() { impl_->Wait(); }

  /// The same, for at most the whole milliseconds of `max_time`. A negative span does not wait; one
  /// of 49.7 days or more has no limit.
  void TimedWait(TimeDelta max_time) { impl_->TimedWait(max_time); }

  /// Wake all, or one, of the threads that are waiting now. The lock need not be held.
  void Broadcast() { impl_->Broadcast(); }
  void Signal() { impl_->Signal(); }

 private:
  const std::unique_ptr<ConditionVarImpl> impl_;
};

/// The system's own condition variable.
class WinVistaCondVar final : public ConditionVarImpl {
 public:
  /// Whether this version of Windows has them. If not, the class must not be used.
  static bool IsAvailable();

  explicit WinVistaCondVar(Lock* user_lock);

  void TimedWait(TimeDelta max_time) override;
  void Broadcast() override;
  void Signal() override;

 private:
  Lock* const user_lock_;
  CONDITION_VARIABLE variable_;
};

/// A condition variable made of one event for each waiting thread. Signal() wakes the thread that
/// began to wait last.
class WinXPCondVar final : public ConditionVarImpl {
 public:
  explicit WinXPCondVar(Lock* user_lock);

  /// Wakes any threads that still wait, and lets them leave first.
  ~WinXPCondVar() override;

  void TimedWait(TimeDelta max_time) override;
  void Broadcast() override;
  void Signal() override;

 private:
  struct Waiter {
    ScopedKernelHandle event;
    bool woken = false;
  };
  using WaiterList = std::list<Waiter>;

  WaiterList::iterator Enlist();
  void Wake(WaiterList::iterator waiter);
  void Recycle(WaiterList::iterator waiter);

  Lock* const user_lock_;

  // Guards what follows. Taken after the user's lock, never before it.
  Lock internal_lock_;
  bool running_ = true;
  size_t allocation_counter_ = 0;

  // A waiter is spliced from each list to the next, so waiting allocates only the first time.
  WaiterList waiting_list_;
  WaiterList woken_list_;
  WaiterList recycling_list_;
};

}  // namespace qx
