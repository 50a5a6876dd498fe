#include "common/instants.h"

#include <chrono>

#include "common/packed_fields.h"

namespace qx::detail {

int64_t ToInstant(const tm& fields, int64_t offset) {
  const int64_t day = DayNumber(fields.tm_year + kTmBaseYear, fields.tm_mon + 1, fields.tm_mday);
  return day * kSecondsPerDay + int64_t{fields.tm_hour} * kSecondsPerHour +
         int64_t{fields.tm_min} * kSecondsPerMinute + fields.tm_sec - offset;
}

std::optional<tm> ToFields(int64_t instant, int64_t offset) {
  constexpr int64_t kFirst = DayNumber(0, 1, 1) * kSecondsPerDay;
  constexpr int64_t kEnd = DayNumber(10'000, 1, 1) * kSecondsPerDay;
  if (instant < kFirst - offset || instant >= kEnd - offset) return std::nullopt;

  const std::chrono::sys_seconds wall{std::chrono::seconds(instant + offset)};
  const auto midnight = std::chrono::floor<std::chrono::days>(wall);
  const std::chrono::year_month_day calendar(midnight);
  const std::chrono::hh_mm_ss clock(wall - midnight);
  const DateFields date{static_cast<int>(calendar.year()),
                        static_cast<int>(static_cast<unsigned>(calendar.month())),
                        static_cast<int>(static_cast<unsigned>(calendar.day()))};

  tm fields = MakeRecord(
      date, {static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
             static_cast<int>(clock.seconds().count())});
  fields.tm_wday = WeekdayOf(midnight.time_since_epoch().count());
  fields.tm_yday = DayOfYear(date.year, date.month, date.day);
  return fields;
}

std::optional<tm> ToLocalFields(int64_t instant) {
  tm fields{};
  if (!IsInRuntimeRange(instant) || ::_localtime64_s(&fields, &instant) != 0) return std::nullopt;
  return fields;
}

tm LocalNow() { return ToLocalFields(::_time64(nullptr)).value_or(tm{}); }

int64_t ReadStandardOffset() {
  ::_tzset();
  return -int64_t{_timezone};
}

}  // namespace qx::detail
