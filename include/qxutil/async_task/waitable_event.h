#pragma once

#include <cstddef>

#include "qxutil/async_task/time.h"
#include "qxutil/base/export.h"
#include "qxutil/base/waitable_event.h"
#include "qxutil/base/windows.h"

namespace async_task {

/// A flag that threads can wait for. Unlike qx::WaitableEvent, it logs no failure.
class QX_API WaitableEvent : public qx::internal::EventBase {
 public:
  /// A manual-reset event stays signalled until Reset(); the other kind is reset by the wait that
  /// it ends. The handle is null if the event cannot be created.
  WaitableEvent(bool manual_reset, bool initially_signaled);

  /// Takes ownership of an existing event.
  explicit WaitableEvent(HANDLE handle);

  /// Waits until the event is signalled. False if the wait fails.
  bool Wait();

  /// The same for at most `max_time`, rounded up to milliseconds. False too if that has passed.
  bool TimedWait(TimeDelta max_time);

  /// Waits for any of up to 64 events and returns its index, the lowest if several are signalled.
  /// A failure, such as too many events, also gives 0.
  static size_t WaitMany(WaitableEvent* const* events, size_t count);
};

}  // namespace async_task
