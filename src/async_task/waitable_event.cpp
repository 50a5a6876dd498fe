#include "qxutil/async_task/waitable_event.h"

namespace async_task {

WaitableEvent::WaitableEvent(bool manual_reset, bool initially_signaled)
    : EventBase(manual_reset, initially_signaled) {}

WaitableEvent::WaitableEvent(HANDLE handle) : EventBase(handle) {}

bool WaitableEvent::Wait() { return WaitWithoutLimit() == WAIT_OBJECT_0; }

bool WaitableEvent::TimedWait(TimeDelta max_time) { return WaitAtMost(max_time) == WAIT_OBJECT_0; }

size_t WaitableEvent::WaitMany(WaitableEvent* const* events, size_t count) {
  return WaitForAny(events, count).value_or(0);
}

}  // namespace async_task
