#include "qxutil/base/waitable_event.h"

#include "base/wait_timeout.h"
#include "qxutil/base/logging.h"

namespace qx {
namespace internal {

EventBase::EventBase(bool manual_reset, bool initially_signaled)
    : event_(::CreateEventW(nullptr, manual_reset, initially_signaled, nullptr)) {}

EventBase::EventBase(HANDLE event) : event_(event) {}

EventBase::~EventBase() = default;

void EventBase::Signal() { ::SetEvent(event_.Get()); }

void EventBase::Reset() { ::ResetEvent(event_.Get()); }

bool EventBase::IsSignaled() { return WaitAtMost(TimeDelta()) == WAIT_OBJECT_0; }

HANDLE EventBase::Release() {
  if (std::exchange(released_, true)) return INVALID_HANDLE_VALUE;
  return event_.Detach();
}

DWORD EventBase::WaitWithoutLimit() { return ::WaitForSingleObject(event_.Get(), INFINITE); }

DWORD EventBase::WaitAtMost(TimeDelta max_time) {
  return ::WaitForSingleObject(event_.Get(),
                               detail::ToWaitTimeout(max_time.InMillisecondsRoundedUp()));
}

}  // namespace internal

WaitableEvent::WaitableEvent(bool manual_reset, bool initially_signaled)
    : EventBase(manual_reset, initially_signaled) {
  CHECK_AS(handle(), "handle_");
}

WaitableEvent::WaitableEvent(HANDLE handle) : EventBase(handle) {
  CHECK(handle) << "Tried to create WaitableEvent from NULL handle";
}

void WaitableEvent::Wait() {
  const DWORD result = WaitWithoutLimit();
  DCHECK_OP_AS(WAIT_OBJECT_0, ==, result, "((((DWORD )0x00000000L) ) + 0 ) == result")
      << "WaitForSingleObject failed";
}

bool WaitableEvent::TimedWait(TimeDelta max_time) {
  DCHECK(max_time >= TimeDelta::FromMicroseconds(0));
  const DWORD result = WaitAtMost(max_time);
  if (result != WAIT_OBJECT_0 && result != WAIT_TIMEOUT) {
    NOTREACHED() << "WaitForSingleObject failed";
  }
  return result == WAIT_OBJECT_0;
}

size_t WaitableEvent::WaitMany(WaitableEvent* const* events, size_t count) {
  if (count > MAXIMUM_WAIT_OBJECTS) {
    CHECK_AS(false, "count <= 64")
        << "Can only wait on " << MAXIMUM_WAIT_OBJECTS << " with WaitMany";
    return 0;
  }
  const std::optional<size_t> index = WaitForAny(events, count);
  if (!index) NOTREACHED() << "WaitForMultipleObjects failed: " << ::GetLastError();
  return index.value_or(0);
}

}  // namespace qx
