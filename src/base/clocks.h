#pragma once

// The workings of the clocks, apart from their state: each task runtime keeps its own.

#include <cstdint>

#include "qxutil/base/lock.h"
#include "qxutil/base/time.h"
#include "qxutil/base/windows.h"

namespace qx::detail {

/// Carries a 32-bit millisecond counter on past its wraps, and returns the reading `now` in
/// microseconds. Take the reading and make the call under one lock: a reading that arrives out of
/// order looks like a wrap.
inline int64_t ExtendTickCount(DWORD now, DWORD& last_seen_now, int64_t& rollover_ms) {
  if (now < last_seen_now) rollover_ms += int64_t{1} << 32;
  last_seen_now = now;
  return TimeDelta::FromMilliseconds(rollover_ms + now).InMicroseconds();
}

/// A performance-counter reading in microseconds; 0 if `frequency`, in ticks a second, is 0.
constexpr int64_t CounterToMicroseconds(int64_t counter, int64_t frequency) {
  if (frequency == 0) return 0;
  // Scaling the whole reading first would overflow after a few days of uptime.
  const TimeDelta whole_seconds = TimeDelta::FromSeconds(counter / frequency);
  const TimeDelta fraction = TimeDelta::FromSeconds(counter % frequency) / frequency;
  return (whole_seconds + fraction).InMicroseconds();
}

/// The time of day, in microseconds since 1601, as a reading of the system time plus the ticks that
/// have passed since. Any thread may call it.
class WallClock {
 public:
  /// Returns a tick clock's reading in microseconds.
  using TickSource = int64_t (*)();

  explicit WallClock(TickSource ticks) : ticks_(ticks) {}

  /// Reads the system time only if the last reading is more than a minute old.
  int64_t Now();

  /// Reads the system time, and returns it.
  int64_t Calibrate();

 private:
  const TickSource ticks_;
  Lock lock_;
  int64_t base_time_ = 0;  // 0 until the first calibration.
  int64_t base_ticks_ = 0;
};

/// Asks for, or gives back, a system timer resolution of 1 ms. False if the system refuses.
bool RequestFineTimer(bool activate);

}  // namespace qx::detail
