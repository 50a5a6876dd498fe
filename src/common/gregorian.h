#pragma once

// The proleptic Gregorian calendar. Months count from 1. A month or a day beyond its range rolls
// over, so day 0 is the last day of the month before.

#include <chrono>
#include <cstdint>

namespace qx::detail {

inline constexpr int kDaysPerWeek = 7;
inline constexpr int kMonthsPerYear = 12;
/// The year that `tm::tm_year` counts from.
inline constexpr int64_t kTmBaseYear = 1900;

/// The days from 1970-01-01 to the date.
constexpr int64_t DayNumber(int64_t year, int month, int64_t day) {
  // std::chrono::year has 16 bits, but the calendar repeats.
  constexpr int kYearsPerCycle = 400;
  constexpr int64_t kDaysPerCycle = 146'097;
  const std::chrono::year_month in_cycle =
      std::chrono::year(static_cast<int>(year % kYearsPerCycle)) / std::chrono::January +
      std::chrono::months(month - 1);
  return year / kYearsPerCycle * kDaysPerCycle +
         std::chrono::sys_days(in_cycle / 1).time_since_epoch().count() + (day - 1);
}

/// From 0 for Sunday.
constexpr int WeekdayOf(int64_t day_number) {
  const std::chrono::sys_days day{std::chrono::days(day_number)};
  return static_cast<int>(std::chrono::weekday(day).c_encoding());
}

/// Turns a weekday that counts from Sunday into one that counts from Monday.
constexpr int DaysSinceMonday(int weekday) { return (weekday + kDaysPerWeek - 1) % kDaysPerWeek; }

/// From 0 for the first of January.
constexpr int DayOfYear(int64_t year, int month, int day) {
  return static_cast<int>(DayNumber(year, month, day) - DayNumber(year, 1, 1));
}

constexpr int DaysInYear(int64_t year) { return DayOfYear(year, kMonthsPerYear + 1, 1); }

constexpr int DaysInMonth(int64_t year, int month) {
  return static_cast<int>(DayNumber(year, month + 1, 1) - DayNumber(year, month, 1));
}

}  // namespace qx::detail
