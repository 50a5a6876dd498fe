#include "common/time_text_parser.h"

#include <span>
#include <string_view>

#include "base/ascii.h"
#include "common/gregorian.h"
#include "common/instants.h"

namespace qx::detail {
namespace {

constexpr std::string_view kWeekdayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
constexpr std::string_view kMonthNames[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
constexpr size_t kAbbreviationLength = 3;

// The directives that may follow the modifiers %E and %O.
constexpr std::string_view kTakesE = "cCxXyY";
constexpr std::string_view kTakesO = "deHImMSUVWwy";

constexpr int kHoursPerHalfDay = 12;
constexpr int kYearsPerCentury = 100;
// Two-digit years from this one on lie in the 1900s, those below it in the 2000s.
constexpr int kFirstShortYear = 69;

// What a numeric directive accepts.
struct NumberRule {
  int max_digits;
  int min;
  int max;
};

constexpr NumberRule kTwoDigits{2, 0, 99};
constexpr NumberRule kYear{4, 0, 9999};
constexpr NumberRule kMonth{2, 1, 12};
constexpr NumberRule kWeek{2, 0, 53};
constexpr NumberRule kDayOfYear{3, 1, 366};
constexpr NumberRule kDayOfMonth{2, 1, 31};
constexpr NumberRule kWeekdayFromSunday{1, 0, 6};
constexpr NumberRule kWeekdayFromMonday{1, 1, 7};
constexpr NumberRule kHourOfDay{2, 0, 23};
constexpr NumberRule kHourOfHalfDay{2, 1, 12};
constexpr NumberRule kMinute{2, 0, 59};
constexpr NumberRule kSecond{2, 0, 61};

// One pass of one format over the text. Every Read function consumes what it accepts and is false
// on a mismatch; none accepts the terminator, so none can pass it.
class TimeTextParser {
 public:
  TimeTextParser(const char* text, tm& fields) : text_(text), fields_(fields) {}

  const char* Parse(std::string_view format) {
    while (!format.empty()) {
      if (!ReadFormatItem(format)) return nullptr;
    }
    ApplyHalfDayAndCentury();
    return !has_date_part_ || DeriveDateFields() ? text_ : nullptr;
  }

 private:
  // The next character of `format`, or NUL at its end.
  static char Take(std::string_view& format) {
    if (format.empty()) return '\0';
    const char c = format.front();
    format.remove_prefix(1);
    return c;
  }

  bool ReadFormatItem(std::string_view& format) {
    const char c = Take(format);
    if (IsAsciiWhitespace(c)) return SkipWhitespace();
    if (c != '%') return ReadCharacter(c);

    const char directive = Take(format);
    if (directive != 'E' && directive != 'O') return ReadDirective(directive);

    const char modified = Take(format);
    if ((directive == 'E' ? kTakesE : kTakesO).find(modified) == format.npos) return false;
    return directive == 'O' && modified == 'y' ? ReadShortYear() : ReadDirective(modified);
  }

  bool ReadDirective(char directive) {
    int dropped;
    switch (directive) {
      case '%':
        return ReadCharacter('%');
      case 'n':
      case 't':
        return SkipWhitespace();
      case 'Z':
        return true;
      case 's':
        return ReadInstant();
      case 'G':
        return !ReadDigits().empty();
      case 'g':
        return ReadNumber(kTwoDigits, dropped);
      case 'U':
      case 'V':
      case 'W':
        return ReadNumber(kWeek, dropped);
      case 'a':
      case 'A':
        has_weekday_ = true;
        return ReadName(kWeekdayNames, fields_.tm_wday);
      case 'u':
      case 'w':
        has_weekday_ = true;
        return ReadCyclic(directive == 'u' ? kWeekdayFromMonday : kWeekdayFromSunday, kDaysPerWeek,
                          fields_.tm_wday);
      case 'j':
        has_day_of_year_ = true;
        return ReadNumber(kDayOfYear, fields_.tm_yday, /*origin=*/1);
      case 'H':
      case 'k':
        is_twelve_hour_ = false;
        return ReadNumber(kHourOfDay, fields_.tm_hour);
      case 'I':
        is_twelve_hour_ = true;
        return ReadCyclic(kHourOfHalfDay, kHoursPerHalfDay, fields_.tm_hour);
      case 'M':
        return ReadNumber(kMinute, fields_.tm_min);
      case 'S':
        return ReadNumber(kSecond, fields_.tm_sec);
      case 'p':
        return ReadHalfDay();
      case 'c':
      case 'r':
        return ReadComposite("%I:%M:%S %p");
      case 'R':
        return ReadComposite("%H:%M");
      case 'T':
      case 'X':
        return ReadComposite("%H:%M:%S");
      default:
        return ReadDateDirective(directive);
    }
  }

  bool ReadDateDirective(char directive) {
    has_date_part_ = true;
    switch (directive) {
      case 'C':
        return ReadNumber(kTwoDigits, century_.emplace());
      case 'Y':
        is_year_of_century_ = false;
        return ReadNumber(kYear, fields_.tm_year, /*origin=*/kTmBaseYear);
      case 'y':
        is_year_of_century_ = true;
        return ReadShortYear();
      case 'b':
      case 'B':
      case 'h':
        return ReadName(kMonthNames, fields_.tm_mon);
      case 'm':
        has_month_number_ = true;
        return ReadNumber(kMonth, fields_.tm_mon, /*origin=*/1);
      case 'd':
      case 'e':
        has_day_of_month_ = true;
        return ReadNumber(kDayOfMonth, fields_.tm_mday);
      case 'D':
      case 'x':
        return ReadComposite("%y/%m/%d");
      case 'F':
        return ReadComposite("%Y-%m-%d");
      default:
        return false;
    }
  }

  // What a composite reads does not combine with the directives around it: "%R %p" ignores the PM.
  bool ReadComposite(std::string_view format) {
    text_ = TimeTextParser(text_, fields_).Parse(format);
    return text_ != nullptr;
  }

  bool SkipWhitespace() {
    while (IsAsciiWhitespace(*text_)) ++text_;
    return true;
  }

  bool ReadCharacter(char expected) {
    if (*text_ != expected) return false;
    ++text_;
    return true;
  }

  bool ReadWord(std::string_view word) {
    for (size_t i = 0; i < word.size(); ++i) {
      if (ToAsciiLower(text_[i]) != ToAsciiLower(word[i])) return false;
    }
    text_ += word.size();
    return true;
  }

  bool ReadName(std::span<const std::string_view> names, int& index) {
    for (size_t i = 0; i < names.size(); ++i) {
      if (ReadWord(names[i]) || ReadWord(names[i].substr(0, kAbbreviationLength))) {
        index = static_cast<int>(i);
        return true;
      }
    }
    return false;
  }

  bool ReadHalfDay() {
    if (ReadWord("AM")) return true;
    is_afternoon_ = true;
    return ReadWord("PM");
  }

  std::string_view ReadDigits() {
    const char* const first = text_;
    while (IsAsciiDigit(*text_)) ++text_;
    return {first, text_};
  }

  // Stores the number less `origin`. A digit that could only make it too large is left for the next
  // directive, so "%m%d" reads "35" as the fifth of March.
  bool ReadNumber(NumberRule rule, int& field, int origin = 0) {
    while (*text_ == ' ') ++text_;
    int value = 0;
    int digits = 0;
    for (; digits < rule.max_digits && value * 10 <= rule.max && IsAsciiDigit(*text_); ++digits) {
      value = value * 10 + (*text_++ - '0');
    }
    if (digits == 0 || value < rule.min || value > rule.max) return false;
    field = value - origin;
    return true;
  }

  bool ReadCyclic(NumberRule rule, int period, int& field) {
    if (!ReadNumber(rule, field)) return false;
    field %= period;
    return true;
  }

  bool ReadShortYear() {
    has_date_part_ = true;
    if (!ReadNumber(kTwoDigits, fields_.tm_year)) return false;
    if (fields_.tm_year < kFirstShortYear) fields_.tm_year += kYearsPerCentury;
    return true;
  }

  bool ReadInstant() {
    const std::string_view digits = ReadDigits();
    int64_t instant = 0;
    for (const char digit : digits) {
      instant = instant * 10 + (digit - '0');
      if (!IsInRuntimeRange(instant)) return false;
    }
    if (digits.empty()) return false;
    fields_ = ToFields(instant, /*offset=*/0).value();
    return true;
  }

  void ApplyHalfDayAndCentury() {
    if (is_twelve_hour_ && is_afternoon_) fields_.tm_hour += kHoursPerHalfDay;
    if (century_) {
      const int in_century = is_year_of_century_ ? fields_.tm_year % kYearsPerCentury : 0;
      fields_.tm_year = static_cast<int>(*century_ * kYearsPerCentury + in_century - kTmBaseYear);
    }
  }

  // False if the year has no such day of the year.
  bool DeriveDateFields() {
    const int64_t year = fields_.tm_year + kTmBaseYear;
    if (has_day_of_year_) {
      if (fields_.tm_yday >= DaysInYear(year)) return false;
      if (!has_weekday_) DeriveMonthAndDay(year);
    }
    // The month may still be whatever the caller left in the record.
    if (fields_.tm_mon < 0 || fields_.tm_mon >= kMonthsPerYear) return true;

    const int month = fields_.tm_mon + 1;
    if (!has_weekday_) fields_.tm_wday = WeekdayOf(DayNumber(year, month, fields_.tm_mday));
    if (!has_day_of_year_) fields_.tm_yday = DayOfYear(year, month, fields_.tm_mday);
    return true;
  }

  void DeriveMonthAndDay(int64_t year) {
    int month = kMonthsPerYear;
    while (month > 1 && DayOfYear(year, month, 1) > fields_.tm_yday) --month;
    if (!has_month_number_) fields_.tm_mon = month - 1;
    if (!has_day_of_month_) fields_.tm_mday = fields_.tm_yday - DayOfYear(year, month, 1) + 1;
  }

  const char* text_;
  tm& fields_;

  std::optional<int> century_;
  bool is_year_of_century_ = false;
  bool is_twelve_hour_ = false;
  bool is_afternoon_ = false;
  bool has_date_part_ = false;
  bool has_weekday_ = false;
  bool has_month_number_ = false;
  bool has_day_of_month_ = false;
  bool has_day_of_year_ = false;
};

}  // namespace

const char* ParseTimeText(const char* text, const char* format, tm* out) {
  return TimeTextParser(text, *out).Parse(format);
}

std::optional<int64_t> ParseInstant(const char* text, const char* format, int64_t offset) {
  tm fields{};
  if (!ParseTimeText(text, format, &fields)) return std::nullopt;
  const int64_t wall_clock = ToInstant(fields, /*offset=*/0);
  if (!IsInRuntimeRange(wall_clock)) return std::nullopt;
  return wall_clock - offset;
}

}  // namespace qx::detail
