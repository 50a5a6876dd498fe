#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "qxutil/base/export.h"

struct timeval;

namespace qx {

/// Static helpers for times, calendar dates, narrow texts and numbers. Any thread may call.
///
/// `seconds` and `ms` count from 1970-01-01 00:00:00 UTC. "Local" means the zone's standard time:
/// its offset is read once, at the first call that needs it, and daylight saving is ignored.
class QX_API QXCommon {
 public:
  static const int64_t ONE_DAY_MS = 86'400'000;
  static const int64_t ONE_HOUR_MS = 3'600'000;
  static const int64_t ONE_MIN_MS = 60'000;
  static const int64_t ONE_DAY_SEC = 86'400;

  /// 0.000001, the usual tolerance for equal().
  static const float _EPSILON_FLOAT;
  static const double _EPSILON_DOUBLE;

  // Reading times -------------------------------------------------------------------------------

  /// Reads `text` into the fields that `format` names, and works out the weekday and the day of the
  /// year when it names part of a date. Other fields stay as they are. Returns 0, or -1 if the text
  /// does not match; some fields may then have been written.
  ///
  /// The directives are those of POSIX strptime() with English names, and %F, %k, %s and %u, but:
  ///   - %D and %x are "%y/%m/%d", and %c is "%I:%M:%S %p";
  ///   - %G, %g, %U, %V and %W are read and dropped, %Z reads nothing, and %l and %z fail;
  ///   - %s fills the record in UTC;
  ///   - text may be left over, and the day is not checked against the month.
  static int str2tm(const std::string& text, const std::string& format, tm& fields);

  /// str2tm() for "Tue, 05 Mar 2024 14:30:00 GMT".
  static int strgmt2tm(const std::string& text, tm& fields);

  /// The local time that str2tm() reads into a zeroed record, in seconds. Without a day, that is
  /// the last day of the month before. 0 if the text does not match or lies outside 1970 to 3000.
  static int64_t str2time(const std::string& text, const std::string& format);

  /// The reverse of msToTimeString(); 0 for a text of another shape or a time that does not read.
  static int64_t timeStringToMs(const std::string& text);

  // Writing times. Those outside the years 0 to 9999 give an empty text, 0 or a zeroed record. ---

  /// strftime() with all the directives of standard C. Empty if a field is out of range, a
  /// directive is unknown, or the text would have more than 254 characters.
  static std::string tm2str(const tm& fields, const std::string& format);

  /// The same for the local time at `seconds`.
  static std::string tm2str(const int64_t& seconds, const std::string& format);

  /// The local time at `seconds`. The two are the same.
  static void tm2time(const int64_t& seconds, tm& fields);
  static void tm2tm(const int64_t& seconds, tm& fields);

  /// "Tue, 05 Mar 2024 14:30:00 GMT". A record is taken to be in UTC already.
  static std::string tm2GMTstr(const tm& fields);
  static std::string tm2GMTstr(const int64_t& seconds);

  /// "2024-03-05 14:15:16.007". Unlike the rest this observes daylight saving, and is empty outside
  /// 1970 to 3000.
  static std::string ms2str(int64_t ms);

  /// The local time as "20240305-141516-007".
  static std::string msToTimeString(int64_t ms);

  /// The three parts of msToTimeString(). False, with nothing written, if there is no such time.
  static bool getSectionFromMs(int64_t ms, std::string& date, std::string& time,
                               std::string& millis);

  /// "20240305" and "141516"; all zeros if there is no such time.
  static std::string getDateFromMs(int64_t ms);
  static std::string getTimeFromMs(int64_t ms);

  /// The local date as 20240305, "20240305" and "2024-03".
  static int secondsToDateInt(int64_t seconds);
  static std::string secondsToDateString(int64_t seconds);
  static std::string secondsToMonthString(int64_t seconds);

  /// The Monday of that week as "20240304". Weeks begin on Sunday, which so gives the next day.
  static std::string secondsToMondayString(int64_t seconds);

  // The clock -----------------------------------------------------------------------------------

  /// The system time. us() is another name for now2us().
  static int64_t now2ms();
  static int64_t now2us();
  static int64_t us();

  /// QXPort::gettimeofday().
  static int gettimeofday(timeval& time);

  /// The present by tm2str(): with `format`, as "20240305" and as "141516".
  static std::string now2str(const std::string& format);
  static std::string nowdate2str();
  static std::string nowtime2str();

  /// The present by tm2GMTstr() and by ms2str().
  static std::string now2GMTstr();
  static std::string now2msstr();

  /// The instant of the local midnight that begins the day of `ms`, in milliseconds.
  static int64_t msToNowMs(int64_t ms);

  /// The seconds that have passed since that midnight, at `ms` and now.
  static int64_t msToNowSeconds(int64_t ms);
  static int64_t nowDaySeconds();

  /// A time of day in seconds since midnight.
  static int64_t timeToDaySec(int64_t hours, int64_t minutes);

  /// The instant, in milliseconds, of that time of day today; tomorrow if it is more than a second
  /// past.
  static int64_t getNextAbsClockMs(int64_t day_seconds);

  /// Blocks until the system time has advanced by that much.
  static void sleep(unsigned int duration_seconds);
  static void msleep(unsigned int duration_ms);

  // Calendar dates, written "20240305" or 20240305 ----------------------------------------------

  /// The date's local midnight, or 0 as for str2time(). These two also read "2024-03-05".
  static int64_t dateToSecond(const std::string& date);
  static int64_t dateToMs(const std::string& date);

  /// The numbers that stand in the places of the year and the month, unchecked; 0 if none does.
  static int dateToYear(const std::string& date);
  static int dateToMonth(const std::string& date);

  /// The quarter, 1 to 4, and the half of the year, 1 or 2; 0 unless the month is "01" to "12".
  static int dateToSeason(const std::string& date);
  static int dateToHalfYear(const std::string& date);

  /// The week of the year, 0 to 53: week 1 begins on the first Monday. 0 for what is not a date.
  static int dateToWeek(const std::string& date);

  /// The weekday, from 0 for Sunday; also 0 for what is not a date.
  static int dateToWeekday(const std::string& date);

  /// The number of the date's week ("W"), month ("M"), quarter ("Q"), half-year ("S") or year
  /// ("Y"). 0 for any other `kind`, lower case included.
  static int dateTo(const std::string& date, const std::string& kind);

  /// The date one day, or `days` days, later or earlier. A date that str2time() refuses counts as
  /// the local date of the instant 0.
  static std::string nextDate(const std::string& date);
  static std::string prevDate(const std::string& date);
  static int nextDate(int date);
  static int prevDate(int date);
  static int nextDate(int date, int days);
  static int prevDate(int date, int days);

  /// The month after or before "202403". A resulting year outside 1970 to 9999 becomes 1970, and a
  /// month outside 1 to 12 becomes "00". A text of another length gives "197001".
  static std::string nextMonth(const std::string& month);
  static std::string prevMonth(const std::string& month);

  /// The year after or before "2024"; "1970" outside 1970 to 9999 or for a text of another length.
  static std::string nextYear(const std::string& year);
  static std::string prevYear(const std::string& year);

  /// The last day of the date's period. `kind` is a letter of dateTo(), or 'D' for the day itself;
  /// here a week ends on Saturday. -1 for another kind, and when 'W', 'M' or 'Q' cannot place the
  /// date.
  static int lastDate(int date, char kind);

  /// Whether dateTo() gives both dates the same number, so January matches January of any year.
  /// False if either is 0 or `kind` is unknown.
  static bool matchPeriod(int a, int b, const std::string& kind);

  /// Appends to `out` one date from each run of `dates` that lies in the same period of the same
  /// year. `rule` is a kind of dateTo(), in either case, and a position: {"W", 1} picks the first
  /// date of each week and {"M", -1} the last of each month. Runs that are too short give nothing,
  /// and dates of 0 or less are skipped.
  ///
  /// Returns 0, or -1 for an unknown kind or a position that is 0 or beyond 5 (W), 25 (M), 75 (Q),
  /// 150 (S) or 256 (Y).
  static int getMatchPeriodDays(const std::vector<int>& dates,
                                const std::pair<std::string, int>& rule, std::vector<int>& out);

  // Texts, taken byte by byte -------------------------------------------------------------------

  /// Whether `text` matches a pattern in which '*' stands for one or more characters up to the next
  /// '.': "1.*.3" matches "1.25.3". An empty text matches nothing, an empty pattern any other.
  static bool matchPeriod(const std::string& text, const std::string& pattern);

  /// Whether it matches any of `patterns`.
  static bool matchPeriod(const std::string& text, const std::vector<std::string>& patterns);

  /// `text` without `chars` at both ends, the start or the end. With `any_of`, every character of
  /// that set goes; without, `chars` goes once and as a whole.
  static std::string trim(const std::string& text, const std::string& chars, bool any_of);
  static std::string trimleft(const std::string& text, const std::string& chars, bool any_of);
  static std::string trimright(const std::string& text, const std::string& chars, bool any_of);

  /// A copy with the ASCII letters raised or lowered.
  static std::string upper(const std::string& text);
  static std::string lower(const std::string& text);

  /// A copy with every `from` replaced. Inserted text is not searched, and nor is an empty `from`.
  static std::string replace(const std::string& text, const std::string& from,
                             const std::string& to);

  /// The same for each pair in turn, so a later key does find what an earlier one inserted.
  static std::string replace(const std::string& text,
                             const std::map<std::string, std::string>& pairs);

  /// `text` brought up to `width` characters by putting `fill` after or before it.
  static std::string outfill(const std::string& text, char fill, uint64_t width, bool fill_after);

  /// Whether `text` is one or more of '0' to '9'.
  static bool isdigit(const std::string& text);

  /// The computer's host name. Empty on failure, as when Windows Sockets has not been started.
  static std::string getHostName();

  // Hexadecimal dumps. The readers refuse nothing: what is not a digit gives a meaningless byte. -

  /// Two lower-case digits and `separator` for each byte, the last one too, and a line feed after
  /// every `per_line` bytes unless that is 0. Empty if `data` is null.
  static std::string bin2str(const void* data, uint64_t length, const std::string& separator,
                             uint64_t per_line);
  static std::string bin2str(const std::string& data, const std::string& separator,
                             uint64_t per_line);

  /// The bytes of a dump that bin2str() made with the same `separator` and `per_line`.
  static std::string str2bin(const std::string& hex, const std::string& separator,
                             uint64_t per_line);

  /// Decodes pairs of digits without separators into at most `capacity` bytes. Returns how many.
  static int str2bin(const char* hex, unsigned char* out, int capacity);

  /// The byte of the first two digits; 0 if there are fewer.
  static char x2c(const std::string& hex);

  // Numbers -------------------------------------------------------------------------------------

  /// A size such as "42", "1.5K", "10 M" or "2G", in powers of 1024. A number before a unit has the
  /// precision of a float. Only the plainest spelling reads: "042", "1.50K" and "10k" give
  /// `fallback`, as does a size that is negative or does not fit.
  static uint64_t toSize(const std::string& text, uint64_t fallback);

  /// By trial division, so a prime near 2^64 takes many seconds. 0 and 1 are not prime.
  static bool isPrimeNumber(uint64_t n);

  /// Whether `a` and `b` differ by strictly less than `tolerance`, in their own precision. A NaN or
  /// an infinity equals nothing.
  static bool equal(float a, float b, float tolerance);
  static bool equal(float a, float b, double tolerance);
  static bool equal(double a, double b, float tolerance);
  static bool equal(double a, double b, double tolerance);

  /// Whether the sizes are the same, and the elements equal pair by pair.
  static bool equal(const std::vector<float>& a, const std::vector<float>& b, float tolerance);
  static bool equal(const std::vector<float>& a, const std::vector<float>& b, double tolerance);
  static bool equal(const std::vector<double>& a, const std::vector<double>& b, float tolerance);
  static bool equal(const std::vector<double>& a, const std::vector<double>& b, double tolerance);

  /// The same, with the elements of both kinds of set paired in ascending order.
  static bool equal(const std::set<float>& a, const std::set<float>& b, float tolerance);
  static bool equal(const std::set<float>& a, const std::set<float>& b, double tolerance);
  static bool equal(const std::set<double>& a, const std::set<double>& b, float tolerance);
  static bool equal(const std::set<double>& a, const std::set<double>& b, double tolerance);
  static bool equal(const std::unordered_set<float>& a, const std::unordered_set<float>& b,
                    float tolerance);
  static bool equal(const std::unordered_set<float>& a, const std::unordered_set<float>& b,
                    double tolerance);
  static bool equal(const std::unordered_set<double>& a, const std::unordered_set<double>& b,
                    float tolerance);
  static bool equal(const std::unordered_set<double>& a, const std::unordered_set<double>& b,
                    double tolerance);
};

}  // namespace qx
