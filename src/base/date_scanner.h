#pragma once

#include <optional>
#include <string_view>

namespace qx::detail {

/// A date and time as a text gave them, not yet checked against the calendar.
struct WrittenDate {
  struct Clock {
    int hour = 0;
    int minute = 0;
    int second = 0;
  };

  int year;
  int month;  ///< 1 is January.
  int day;
  Clock clock;
  std::optional<int> zone_minutes;  ///< East of UTC, daylight saving included.
};

/// Reads text by the grammar of ParseFreeFormTime(). Nothing if the day, month or year is missing,
/// or the text has unreasonably many words.
std::optional<WrittenDate> ScanDate(std::string_view text);

}  // namespace qx::detail
