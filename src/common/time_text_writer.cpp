#include "common/time_text_writer.h"

#include <cstdlib>
#include <optional>

#include "common/gregorian.h"
#include "common/instants.h"
#include "qxutil/strings/string_printf.h"
#include "strings/view.h"

namespace qx::detail {
namespace {

constexpr size_t kTextCapacity = 255;
// The directives that every version of the C run-time knows.
constexpr std::string_view kRuntimeDirectives = "aAbBcdHIjmMpSUwWxXyYZ%";

// The C run-time treats a record that fails this as a programming error.
bool IsWithinRanges(const tm& fields) {
  const auto within = [](int64_t value, int min, int max) { return value >= min && value <= max; };
  // Day 0 is what a record has when only a time of day was read into it.
  return within(fields.tm_year + kTmBaseYear, 0, 9999) && within(fields.tm_mon, 0, 11) &&
         within(fields.tm_mday, 0, 31) && within(fields.tm_hour, 0, 23) &&
         within(fields.tm_min, 0, 59) && within(fields.tm_sec, 0, 60) &&
         within(fields.tm_wday, 0, 6) && within(fields.tm_yday, 0, 365);
}

struct IsoWeek {
  int year;
  int number;
};

// An ISO 8601 week belongs to the year of its Thursday.
IsoWeek IsoWeekOf(const tm& fields) {
  constexpr int kMondayToThursday = 3;
  int year = static_cast<int>(fields.tm_year + kTmBaseYear);
  int thursday = fields.tm_yday - DaysSinceMonday(fields.tm_wday) + kMondayToThursday;
  if (thursday < 0) {
    thursday += DaysInYear(--year);
  } else if (thursday >= DaysInYear(year)) {
    thursday -= DaysInYear(year++);
  }
  return {year, thursday / kDaysPerWeek + 1};
}

std::string FormatZoneOffset(const tm& fields) {
  const int64_t offset = ReadStandardOffset() + (fields.tm_isdst > 0 ? kSecondsPerHour : 0);
  const int minutes = static_cast<int>(std::abs(offset) / kSecondsPerMinute);
  return StringPrintf("%c%02d%02d", offset < 0 ? '-' : '+', minutes / kMinutesPerHour,
                      minutes % kMinutesPerHour);
}

// A directive of standard C that msvcrt lacks, in terms of those that it has.
std::optional<std::string> ExpandDirective(char directive, const tm& fields) {
  switch (directive) {
    case 'C':
      return StringPrintf("%02d", static_cast<int>(fields.tm_year + kTmBaseYear) / 100);
    case 'D':
      return "%m/%d/%y";
    case 'e':
      return StringPrintf("%2d", fields.tm_mday);
    case 'F':
      return "%Y-%m-%d";
    case 'g':
      return StringPrintf("%02d", IsoWeekOf(fields).year % 100);
    case 'G':
      return StringPrintf("%04d", IsoWeekOf(fields).year);
    case 'h':
      return "%b";
    case 'n':
      return "\n";
    case 'r':
      return "%I:%M:%S %p";
    case 'R':
      return "%H:%M";
    case 't':
      return "\t";
    case 'T':
      return "%H:%M:%S";
    case 'u':
      return StringPrintf("%d", DaysSinceMonday(fields.tm_wday) + 1);
    case 'V':
      return StringPrintf("%02d", IsoWeekOf(fields).number);
    case 'z':
      return FormatZoneOffset(fields);
    default:
      return std::nullopt;
  }
}

// `format` with only directives that the C run-time knows; nothing if one is unknown to us too.
std::optional<std::string> ToRuntimeFormat(std::string_view format, const tm& fields) {
  std::string result;
  for (size_t percent; (percent = format.find('%')) != format.npos; format.remove_prefix(1)) {
    result += format.substr(0, percent);
    format.remove_prefix(percent + 1);

    // '#' is the run-time's own flag. E and O ask for alternative forms, of which it has none.
    const bool has_flag = format.starts_with('#');
    if (has_flag || format.starts_with('E') || format.starts_with('O')) format.remove_prefix(1);
    if (format.empty()) return std::nullopt;

    if (kRuntimeDirectives.find(format.front()) != format.npos) {
      result.append(has_flag ? "%#" : "%").push_back(format.front());
    } else if (const auto expansion = ExpandDirective(format.front(), fields)) {
      result += *expansion;
    } else {
      return std::nullopt;
    }
  }
  return result.append(format);
}

}  // namespace

std::string FormatTimeText(const tm& fields, std::string_view format) {
  if (!IsWithinRanges(fields)) return {};
  const std::optional<std::string> runtime_format = ToRuntimeFormat(UntilNul(format), fields);
  if (!runtime_format) return {};
  char text[kTextCapacity];
  return std::string(text, std::strftime(text, sizeof(text), runtime_format->c_str(), &fields));
}

std::string FormatInstant(int64_t instant, std::string_view format, int64_t offset) {
  const std::optional<tm> fields = ToFields(instant, offset);
  return fields ? FormatTimeText(*fields, format) : std::string();
}

}  // namespace qx::detail
