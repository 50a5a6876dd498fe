#include "qxutil/async_task/time.h"

#include <mmsystem.h>

#include "base/clocks.h"
#include "qxutil/base/lazy_instance.h"

namespace async_task {
namespace {

struct OlderWallClock : qx::detail::WallClock {
  OlderWallClock() : WallClock([] { return TimeTicks::Now().ToInternalValue(); }) {}
};

constinit qx::LeakyLazyInstance<OlderWallClock> g_wall_clock;

}  // namespace

const int64_t Time::kMillisecondsPerSecond;
const int64_t Time::kMicrosecondsPerMillisecond;
const int64_t Time::kMicrosecondsPerSecond;
const int64_t Time::kMicrosecondsPerMinute;
const int64_t Time::kMicrosecondsPerHour;
const int64_t Time::kMicrosecondsPerDay;
const int64_t Time::kMicrosecondsPerWeek;
const int64_t Time::kNanosecondsPerMicrosecond;
const int64_t Time::kNanosecondsPerSecond;
const int64_t Time::kTimeTToMicrosecondsOffset;
const int Time::kMinLowResolutionThresholdMs;

constinit std::atomic<bool> Time::high_resolution_timer_enabled_ = false;

Time Time::Now() { return FromInternalValue(g_wall_clock.Get().Now()); }

void Time::EnableHighResolutionTimer(bool enable) { high_resolution_timer_enabled_ = enable; }

bool Time::ActivateHighResolutionTimer(bool activate) {
  return high_resolution_timer_enabled_ && qx::detail::RequestFineTimer(activate);
}

int64_t TimeTicks::rollover_ms = 0;
DWORD TimeTicks::last_seen_now = 0;
Lock TimeTicks::rollover_lock;

TimeTicks TimeTicks::Now() {
  const qx::AutoLock hold(rollover_lock);
  return FromInternalValue(
      qx::detail::ExtendTickCount(::timeGetTime(), last_seen_now, rollover_ms));
}

}  // namespace async_task
