#pragma once

// The older runtime's clocks. They count as those of namespace qx do, but keep their own state.
// Every function may be called on any thread.

#include <atomic>
#include <cstdint>

#include "qxutil/async_task/lock.h"
#include "qxutil/base/export.h"
#include "qxutil/base/time.h"
#include "qxutil/base/windows.h"

namespace async_task {

using qx::TimeDelta;

/// A point on the wall clock, in microseconds since 1601-01-01 00:00:00 UTC.
class QX_API Time : public qx::internal::TimePoint<Time> {
 public:
  static const int64_t kMillisecondsPerSecond = qx::Time::kMillisecondsPerSecond;
  static const int64_t kMicrosecondsPerMillisecond = qx::Time::kMicrosecondsPerMillisecond;
  static const int64_t kMicrosecondsPerSecond = qx::Time::kMicrosecondsPerSecond;
  static const int64_t kMicrosecondsPerMinute = qx::Time::kMicrosecondsPerMinute;
  static const int64_t kMicrosecondsPerHour = qx::Time::kMicrosecondsPerHour;
  static const int64_t kMicrosecondsPerDay = qx::Time::kMicrosecondsPerDay;
  static const int64_t kMicrosecondsPerWeek = qx::Time::kMicrosecondsPerWeek;
  static const int64_t kNanosecondsPerMicrosecond = qx::Time::kNanosecondsPerMicrosecond;
  static const int64_t kNanosecondsPerSecond = qx::Time::kNanosecondsPerSecond;
  static const int64_t kTimeTToMicrosecondsOffset = qx::Time::kTimeTToMicrosecondsOffset;
  static const int kMinLowResolutionThresholdMs = qx::Time::kMinLowResolutionThresholdMs;

  /// The current time, in whole ticks since the system time was last read. That happens about once
  /// a minute, and the result may then step in either direction.
  static Time Now();

  /// Allows or forbids changing the system timer's resolution. It is forbidden at first.
  static void EnableHighResolutionTimer(bool enable);

  /// Asks for, or gives back, a timer resolution of 1 ms. False if the system refuses. While that
  /// is forbidden it does nothing and returns false, for giving back too.
  static bool ActivateHighResolutionTimer(bool activate);

  /// What EnableHighResolutionTimer() set.
  static std::atomic<bool> high_resolution_timer_enabled_;
};

/// A point on a clock that never goes back, from an arbitrary origin.
class QX_API TimeTicks : public qx::internal::TimePoint<TimeTicks> {
 public:
  /// The system's millisecond counter, carried on past its wrap every 49.7 days.
  static TimeTicks Now();

  /// The milliseconds of all wraps so far, and the counter's last reading, with their lock.
  static int64_t rollover_ms;
  static DWORD last_seen_now;
  static Lock rollover_lock;
};

}  // namespace async_task
