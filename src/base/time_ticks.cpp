#include <cstdlib>
#include <utility>

#include "base/clocks.h"
#include "base/cpu.h"
#include "qxutil/base/lazy_instance.h"
#include "qxutil/base/lock.h"
#include "qxutil/base/time.h"

#include <mmsystem.h>

namespace qx {
namespace {

struct TickClock {
  Lock rollover_lock;
  DWORD (*tick_function)() = &::timeGetTime;
  DWORD last_seen_now = 0;
  int64_t rollover_ms = 0;
};

// The performance counter, if it can be used.
class HighResClock {
 public:
  HighResClock() {
    LARGE_INTEGER frequency;
    if (!::QueryPerformanceFrequency(&frequency) || !CPU().HasReliablePerformanceCounter()) return;
    frequency_ = frequency.QuadPart;
    skew_ = Now() - TimeTicks::Now();
  }

  bool IsWorking() const { return frequency_ != 0; }

  int64_t ToMicroseconds(int64_t counter) const {
    return detail::CounterToMicroseconds(counter, frequency_);
  }

  TimeTicks Now() const {
    if (!IsWorking()) return TimeTicks::Now();
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return TimeTicks::FromInternalValue(ToMicroseconds(counter.QuadPart));
  }

  int64_t DriftMicroseconds() const {
    return IsWorking() ? std::abs((Now() - TimeTicks::Now() - skew_).InMicroseconds()) : 0;
  }

 private:
  int64_t frequency_ = 0;
  TimeDelta skew_;
};

// Leaky, because forgetting the wraps would make the clock go back.
constinit LeakyLazyInstance<TickClock> g_tick_clock;
constinit LazyInstance<HighResClock> g_high_res_clock;

}  // namespace

TimeTicks TimeTicks::Now() {
  TickClock& clock = g_tick_clock.Get();
  const AutoLock hold(clock.rollover_lock);
  return FromInternalValue(
      detail::ExtendTickCount(clock.tick_function(), clock.last_seen_now, clock.rollover_ms));
}

TimeTicks::TickFunction TimeTicks::SetMockTickFunction(TickFunction tick_function) {
  TickClock& clock = g_tick_clock.Get();
  const AutoLock hold(clock.rollover_lock);
  return std::exchange(clock.tick_function, tick_function);
}

TimeTicks TimeTicks::HighResNow() { return g_high_res_clock.Get().Now(); }

TimeTicks TimeTicks::NowFromSystemTraceTime() { return HighResNow(); }

bool TimeTicks::IsHighResClockWorking() { return g_high_res_clock.Get().IsWorking(); }

int64_t TimeTicks::GetQPCDriftMicroseconds() { return g_high_res_clock.Get().DriftMicroseconds(); }

TimeTicks TimeTicks::FromQPCValue(int64_t counter) {
  return TimeTicks() + TimeDelta::FromQPCValue(counter);
}

TimeDelta TimeDelta::FromQPCValue(int64_t counter) {
  return FromMicroseconds(g_high_res_clock.Get().ToMicroseconds(counter));
}

}  // namespace qx
