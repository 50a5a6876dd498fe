#include "base/date_scanner.h"

#include <algorithm>
#include <array>

#include "base/ascii.h"

namespace qx::detail {
namespace {

constexpr int kMaxTokens = 1001;
constexpr int kLastMonth = 12;
constexpr int kLastDay = 31;
constexpr int kNoon = 12;
constexpr int kMinutesPerHour = 60;

// The signs end a token too, but may then begin the next.
constexpr std::string_view kSeparators = " \t,;/()[]";
constexpr std::string_view kTokenEnds = " \t,;/()[]+-";

constexpr std::array<std::string_view, kLastMonth> kMonthNames = {
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

struct Zone {
  std::string_view name;
  int minutes;
};

constexpr Zone kZones[] = {
    {"gmt", 0},    {"pst", -480}, {"pdt", -420}, {"mst", -420}, {"mdt", -360},
    {"cst", -360}, {"cdt", -300}, {"est", -300}, {"edt", -240}, {"ast", -240},
    {"nst", -210}, {"bst", 60},   {"met", 60},   {"eet", 120},  {"jst", 540},
};
constexpr const Zone* kGmt = &kZones[0];

constexpr int WithCentury(int year) {
  if (year < 70) return year + 2000;
  return year < 100 ? year + 1900 : year;
}

// A run of digits, possibly empty.
struct Number {
  size_t digits = 0;
  int value = 0;  // Of the first five digits; no rule accepts more.

  bool HasOneOrTwoDigits() const { return digits == 1 || digits == 2; }
  bool HasYearLength() const { return digits == 4 || digits == 5; }
};

// A position in the text. Rules look ahead on a copy.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool AtEnd() const { return position_ == text_.size(); }

  // NUL where there is no character.
  char Peek(size_t ahead = 0) const {
    return position_ + ahead < text_.size() ? text_[position_ + ahead] : '\0';
  }
  char Previous() const { return position_ > 0 ? text_[position_ - 1] : '\0'; }

  bool LooksAt(std::string_view word) const {
    return EqualsIgnoringAsciiCase(text_.substr(position_, word.size()), word);
  }

  // Steps over the next character if it is one of `characters`.
  bool Take(std::string_view characters) {
    if (characters.find(Peek()) == std::string_view::npos) return false;
    ++position_;
    return true;
  }

  Number TakeNumber() {
    Number number;
    for (; IsAsciiDigit(Peek()); ++position_) {
      if (++number.digits <= 5) number.value = number.value * 10 + (Peek() - '0');
    }
    return number;
  }

  void SkipAll(std::string_view characters) {
    position_ = std::min(text_.find_first_not_of(characters, position_), text_.size());
  }
  void SkipUntil(std::string_view characters) {
    position_ = std::min(text_.find_first_of(characters, position_), text_.size());
  }

 private:
  std::string_view text_;
  size_t position_ = 0;
};

// Looks at the start of each token once. Mostly the first token to offer a field decides it.
// Weekdays need no rule, since the date determines them.
class DateScanner {
 public:
  explicit DateScanner(std::string_view text) : cursor_(text) {}

  std::optional<WrittenDate> Scan() {
    for (int tokens = 0; !cursor_.AtEnd(); ++tokens) {
      if (tokens == kMaxTokens) return std::nullopt;
      ReadToken();
      MoveToNextToken();
    }
    if (!year_ || !month_ || !day_) return std::nullopt;
    if (!offset_minutes_ && zone_) offset_minutes_ = zone_->minutes;
    return WrittenDate{*year_, *month_, *day_, clock_.value_or(WrittenDate::Clock()),
                       offset_minutes_};
  }

 private:
  void ReadToken() {
    if (cursor_.Take("+")) {
      ReadOffset(1);
    } else if (cursor_.Take("-")) {
      ReadOffset(-1);
    } else if (IsAsciiDigit(cursor_.Peek())) {
      ReadDigits();
    } else {
      ReadWord();
    }
  }

  void MoveToNextToken() {
    cursor_.SkipUntil(kTokenEnds);
    do {
      cursor_.SkipAll(kSeparators);
    } while (!CouldBeSign() && cursor_.Take("-"));
  }

  // The second dash of "14-Jan-2013" is not a minus, though digits follow it.
  bool CouldBeSign() const {
    return IsAsciiDigit(cursor_.Peek(1)) && (year_ || !IsAsciiAlpha(cursor_.Previous()));
  }

  void ReadWord() {
    for (int month = 1; month <= kLastMonth && !month_; ++month) {
      if (cursor_.LooksAt(kMonthNames[month - 1])) month_ = month;
    }
    if (zone_) return;
    if (cursor_.LooksAt("ut") && !IsAsciiAlpha(cursor_.Peek(2))) zone_ = kGmt;
    for (const Zone& zone : kZones) {
      if (cursor_.LooksAt(zone.name)) zone_ = &zone;
    }
  }

  void ReadOffset(int sign) {
    if (offset_minutes_ || (zone_ && zone_ != kGmt)) return;
    const Number number = cursor_.TakeNumber();
    if (number.digits == 4) {
      offset_minutes_ = sign * (number.value / 100 * kMinutesPerHour + number.value % 100);
    } else if (number.HasOneOrTwoDigits()) {
      offset_minutes_ = sign * number.value * kMinutesPerHour;
    }
  }

  void ReadDigits() {
    const Number number = cursor_.TakeNumber();
    const char follower = cursor_.Peek();
    if (follower == ':') {
      ReadClock(number);
    } else if ((follower == '/' || follower == '-') && IsAsciiDigit(cursor_.Peek(1))) {
      ReadNumericDate(number);
    } else if (!IsAsciiAlpha(follower)) {
      ReadDayOrYear(number);
    }
  }

  void ReadClock(Number hour) {
    if (clock_ || !hour.HasOneOrTwoDigits()) return;
    Cursor ahead = cursor_;
    ahead.Take(":");
    const Number minute = ahead.TakeNumber();
    ahead.Take(":");
    const Number second = ahead.TakeNumber();
    if (!minute.HasOneOrTwoDigits() || second.digits > 2) return;

    ahead.SkipAll(" \t");
    if (hour.value < kNoon && ahead.LooksAt("pm")) hour.value += kNoon;
    if (hour.value == kNoon && ahead.LooksAt("am")) hour.value = 0;
    clock_ = {hour.value, minute.value, second.value};
  }

  void ReadNumericDate(Number first) {
    if (month_ || !first.HasOneOrTwoDigits()) return;
    Cursor ahead = cursor_;
    ahead.Take("/-");
    const Number second = ahead.TakeNumber();
    if (!second.HasOneOrTwoDigits() || !ahead.Take("/-")) return;
    const Number third = ahead.TakeNumber();
    if (!(third.HasOneOrTwoDigits() || third.HasYearLength()) || IsAsciiAlpha(ahead.Peek())) return;

    if (first.value > kLastDay || first.value == 0) {
      if (second.value > kLastMonth || third.value > kLastDay) return;
      SetDate(first, second, third);
    } else if (first.value <= kLastMonth) {
      SetDate(third, first, second);
    } else if (second.value <= kLastMonth) {
      SetDate(third, second, first);
    }
    cursor_ = ahead;
  }

  void SetDate(Number year, Number month, Number day) {
    year_ = WithCentury(year.value);
    month_ = month.value;
    day_ = day.value;
  }

  void ReadDayOrYear(Number number) {
    if (!day_ && number.HasOneOrTwoDigits() && number.value <= kLastDay) {
      day_ = number.value;
    } else if (!year_ && number.digits == 2) {
      year_ = WithCentury(number.value);
    } else if (!year_ && number.HasYearLength()) {
      year_ = number.value;
    }
  }

  Cursor cursor_;
  std::optional<int> year_;
  std::optional<int> month_;
  std::optional<int> day_;
  std::optional<WrittenDate::Clock> clock_;
  const Zone* zone_ = nullptr;
  std::optional<int> offset_minutes_;  // Written in digits. It outranks any zone named later.
};

}  // namespace

std::optional<WrittenDate> ScanDate(std::string_view text) { return DateScanner(text).Scan(); }

}  // namespace qx::detail
