#pragma once

#include <cstddef>
#include <optional>

#include "qxutil/base/export.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/time.h"
#include "qxutil/base/windows.h"

namespace qx {
namespace internal {

/// An owned Windows event, shared by the event classes of both task runtimes. It reports nothing:
/// what a failure means is for the deriving class to say.
class QX_API EventBase {
 public:
  EventBase(const EventBase&) = delete;
  EventBase& operator=(const EventBase&) = delete;

  /// Wakes one waiter of an auto-reset event, or all waiters of a manual-reset event.
  void Signal();

  /// Takes back a signal.
  void Reset();

  /// Tests the event without waiting. A true answer uses up the signal of an auto-reset event.
  bool IsSignaled();

  /// The event, still owned by this object; INVALID_HANDLE_VALUE after Release().
  HANDLE handle() const { return released_ ? INVALID_HANDLE_VALUE : event_.Get(); }

  /// Hands the event over to the caller, who must close it. Do not wait on this object afterwards.
  HANDLE Release();

 protected:
  /// The handle is null if the event cannot be created.
  EventBase(bool manual_reset, bool initially_signaled);
  explicit EventBase(HANDLE event);
  ~EventBase();

  /// These return what WaitForSingleObject() does. `max_time` is rounded up to milliseconds.
  DWORD WaitWithoutLimit();
  DWORD WaitAtMost(TimeDelta max_time);

  /// The index of a signalled event; nothing if the wait fails or there are too many events.
  template <class Event>
  static std::optional<size_t> WaitForAny(Event* const* events, size_t count) {
    if (count > MAXIMUM_WAIT_OBJECTS) return std::nullopt;
    HANDLE handles[MAXIMUM_WAIT_OBJECTS] = {};
    for (size_t i = 0; i < count; ++i) handles[i] = events[i]->handle();
    const DWORD result =
        ::WaitForMultipleObjects(static_cast<DWORD>(count), handles, FALSE, INFINITE);
    if (result >= WAIT_OBJECT_0 + count) return std::nullopt;
    return result - WAIT_OBJECT_0;
  }

 private:
  ScopedKernelHandle event_;
  bool released_ = false;
};

}  // namespace internal

/// A flag that threads can wait for. Any thread may signal, reset or wait.
class QX_API WaitableEvent : public internal::EventBase {
 public:
  /// A manual-reset event stays signalled until Reset(); the other kind is reset by the wait that
  /// it ends.
  WaitableEvent(bool manual_reset, bool initially_signaled);

  /// Takes ownership of an existing event.
  explicit WaitableEvent(HANDLE handle);

  /// Waits until the event is signalled.
  void Wait();

  /// Waits until the event is signalled (true) or `max_time`, rounded up to milliseconds, has
  /// passed (false). A negative span does not wait; one of 49.7 days or more has no limit.
  bool TimedWait(TimeDelta max_time);

  /// TimedWait() for no time. A true answer uses up the signal of an auto-reset event.
  bool IsSignaled() { return TimedWait(TimeDelta()); }

  /// Waits for any of up to 64 events and returns its index, the lowest if several are signalled.
  /// A failure, such as too many events, also gives 0, so that the result is always an index.
  static size_t WaitMany(WaitableEvent* const* events, size_t count);
};

}  // namespace qx
