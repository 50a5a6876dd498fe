#pragma once

// Between instants, in seconds since 1970 UTC, and calendar records. An `offset` is that of a zone
// without daylight saving, in seconds east of UTC.

#include <cstdint>
#include <ctime>
#include <optional>

#include "common/gregorian.h"

namespace qx::detail {

inline constexpr int kMinutesPerHour = 60;
inline constexpr int kSecondsPerMinute = 60;
inline constexpr int kSecondsPerHour = kMinutesPerHour * kSecondsPerMinute;
inline constexpr int kSecondsPerDay = 24 * kSecondsPerHour;

/// Whether the instant lies in the years 1970 to 3000, all that the C run-time converts.
constexpr bool IsInRuntimeRange(int64_t instant) {
  return instant >= 0 && instant < DayNumber(3001, 1, 1) * kSecondsPerDay;
}

/// The instant of a record's date and time of day. Fields beyond their range roll over.
int64_t ToInstant(const tm& fields, int64_t offset);

/// The whole record of an instant; nothing outside the years 0 to 9999.
std::optional<tm> ToFields(int64_t instant, int64_t offset);

/// The record in the system's zone, daylight saving included; nothing unless IsInRuntimeRange().
std::optional<tm> ToLocalFields(int64_t instant);

/// The present in the system's zone, daylight saving included.
tm LocalNow();

/// The offset of the system zone's standard time, read afresh from TZ or the system's setting.
int64_t ReadStandardOffset();

}  // namespace qx::detail
