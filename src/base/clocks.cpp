#include "base/clocks.h"

#include <mmsystem.h>

namespace qx::detail {
namespace {

constexpr int64_t kMaxMillisecondsBetweenCalibrations = 60'000;
constexpr UINT kFineTimerPeriodMs = 1;

}  // namespace

int64_t WallClock::Now() {
  const AutoLock hold(lock_);
  const TimeDelta elapsed = TimeDelta::FromMicroseconds(ticks_() - base_ticks_);
  if (base_time_ == 0 || elapsed.InMilliseconds() > kMaxMillisecondsBetweenCalibrations) {
    return Calibrate();
  }
  return base_time_ + elapsed.InMicroseconds();
}

int64_t WallClock::Calibrate() {
  const AutoLock hold(lock_);
  base_ticks_ = ticks_();
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  base_time_ = Time::FromFileTime(now).ToInternalValue();
  return base_time_;
}

bool RequestFineTimer(bool activate) {
  const MMRESULT result =
      activate ? ::timeBeginPeriod(kFineTimerPeriodMs) : ::timeEndPeriod(kFineTimerPeriodMs);
  return result == TIMERR_NOERROR;
}

}  // namespace qx::detail
