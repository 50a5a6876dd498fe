/*
 * Feeds date texts to the time parser and compares the results in UTC, so that the handling of
 * zones shows. Parse turns a text into a printable date or into "failure", and also notices when a
 * failed call changed its output. Later tests go below Time::FromString to the C-style functions
 * and end with mutated texts, whose results must stay within fixed bounds.
 */
#include "qxutil/base/time_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "qxutil/base/time.h"
#include "qxutil/strings/string_printf.h"
#include "support/mutation.h"

namespace qx {
namespace {

// An arbitrary value that marks the output as not written; a failed parse has to leave it there.
constexpr Time kUntouched = Time::FromInternalValue(42);

// The parsed time in UTC, or "failure".
std::string Parse(const std::string& text) {
  Time time = kUntouched;
  if (!Time::FromString(text.c_str(), &time)) return time == kUntouched ? "failure" : "overwritten";
  Time::Exploded utc;
  time.UTCExplode(&utc);
  return StringPrintf("%d-%02d-%02d %02d:%02d:%02d", utc.year, utc.month, utc.day_of_month,
                      utc.hour, utc.minute, utc.second);
}

// The first value of a kind wins: "GMT+2 +0500" subtracts two hours, turning 10:20 into 08:20.
// Names count by their first three letters, so Marathon is March. UTC is not a known zone name and
// leaves the text in local time, whereas ut is known. Two-digit years up to 69 belong to 2000 and
// later, those from 70 to 1900. Minutes may run over: 10:75 is 11:15 local, 03:15 UTC.
TEST(TimeParser, ReadsDatesTimesAndZones) {
  // Local time is UTC+8.
  const std::pair<const char*, const char*> kCases[] = {
      {"Mon, 14 Jan 2013 10:20:30 GMT", "2013-01-14 10:20:30"},
      {"Mon, 14 Jan 2013 10:20:30 +0800", "2013-01-14 02:20:30"},
      {"14 Jan 2013 10:20:30.123-0330 (EST)", "2013-01-14 13:50:30"},
      {"14 Jan 2013 10:20 GMT+2 +0500", "2013-01-14 08:20:00"},
      {"14 Jan 2013 10:20 GMT+123", "2013-01-14 10:20:00"},
      {"14 Jan 2013 10:20 PST+0800 JST", "2013-01-14 18:20:00"},
      {"14-Jan-2013 10:20 +0800", "2013-01-14 02:20:00"},
      {"14/jan/13 ut", "2013-01-14 00:00:00"},
      {"14 Jan 2013 UTC", "2013-01-13 16:00:00"},
      {"Monkey Marathon 14 10:20 2013 Dec 11:00 GMT", "2013-03-14 10:20:00"},
      {"1st Jan 2 2013 12pm GMT", "2013-01-02 00:00:00"},

      {"1/14/13 10:20 PM PST", "2013-01-15 06:20:00"},
      {"1/2/2013 GMT", "2013-01-02 00:00:00"},
      {"13/2/13 GMT", "2013-02-13 00:00:00"},
      {"95-06-05 GMT", "1995-06-05 00:00:00"},
      {"00-06-05 GMT", "2000-06-05 00:00:00"},
      {"13/0/13 GMT", "2012-12-13 00:00:00"},
      {"2/30/13 GMT", "2013-03-02 00:00:00"},
      {"13/14/13 5 Jan 2001 GMT", "2001-01-05 00:00:00"},

      {"Jan 1 69 GMT", "2069-01-01 00:00:00"},
      {"Jan 1 70 GMT", "1970-01-01 00:00:00"},
      {"Jan 1 70", "1969-12-31 16:00:00"},
      {"Jan 1 1960 8:00", "1960-01-01 00:00:00"},
      {"Jan 1 1601 GMT", "1601-01-01 00:00:00"},
      {"Dec 31 30827 GMT", "30827-12-31 00:00:00"},

      {"Jan 14 2013 12:30 AM GMT", "2013-01-14 00:30:00"},
      {"Jan 14 2013 12:30 PM GMT", "2013-01-14 12:30:00"},
      {"Jan 14 2013 1:30pm GMT", "2013-01-14 13:30:00"},
      {"Jan 14 2013 13:30 PM GMT", "2013-01-14 13:30:00"},
      {"Jan 14 2013 10:75", "2013-01-14 03:15:00"},
      {"Jan 14 2013 10:200 10:20:300 GMT", "2013-01-14 00:00:00"},
  };
  // With slashes the month comes first unless it exceeds 12: 13/2/13 is 13 February. 13/0/13 then
  // has month 0, which is December of the year before. 13/14/13 fits neither order and is passed
  // over, so the date after it counts.
  for (const auto& [text, utc] : kCases) EXPECT_EQ(Parse(text), utc) << text;
}

TEST(TimeParser, KnowsTheZoneNames) {
  // Noon less the zone's offset: PST is 8 hours behind, which gives 20:00, and JST 9 ahead, which
  // gives 03:00.
  const std::pair<std::string, std::string> kNoonInUtc[] = {
      {"PST", "20:00"}, {"PDT", "19:00"}, {"MST", "19:00"}, {"MDT", "18:00"}, {"CST", "18:00"},
      {"CDT", "17:00"}, {"EST", "17:00"}, {"EDT", "16:00"}, {"AST", "16:00"}, {"NST", "15:30"},
      {"BST", "11:00"}, {"MET", "11:00"}, {"EET", "10:00"}, {"JST", "03:00"}};
  for (const auto& [zone, utc] : kNoonInUtc) {
    EXPECT_EQ(Parse("1 May 2013 12:00 " + zone), "2013-05-01 " + utc + ":00") << zone;
  }
}

TEST(TimeParser, RefusesIncompleteAndImpossibleDates) {
  // Day 32 is refused although 2/30 rolls over into March, so the day is not held against the
  // length of its month. 1500 lies before 1601, where Windows time begins. 67549 would become 2013
  // if cut to 16 bits.
  for (const char* text : {"", "Jan 2013", "14 2013", "13/14/13", "2013-01-02", "2013/01/02",
                           "1/2/013", "1/2/13x", "Dec 32 2012", "Jan 1 1500 GMT", "Jan 1 1500",
                           "Jan 14 GMT-0800 2013", "Jan 1 30828 GMT", "Jan 1 67549 GMT"}) {
    EXPECT_EQ(Parse(text), "failure") << text;
  }
}

TEST(TimeParser, GivesUpAfter1001Tokens) {
  std::string text = "1 May 2013 GMT";
  // The text starts with four tokens and gets 997 more, which makes exactly 1001; one further
  // token must fail.
  for (int tokens = 4; tokens < 1001; ++tokens) text += " x";
  EXPECT_EQ(Parse(text), "2013-05-01 00:00:00");
  EXPECT_EQ(Parse(text + " x"), "failure");
}

TEST(TimeParser, CanDefaultToGmt) {
  int64_t result = -1;
  EXPECT_EQ(ParseFreeFormTime("Jan 1 1970", true, &result), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ParseFreeFormTime("Jan 1 1970 EST", true, &result), 0);
  // EST is five hours behind, and 5 * 3600 seconds are 18,000,000,000 microseconds.
  EXPECT_EQ(result, 18'000'000'000);
  EXPECT_EQ(ParseFreeFormTime(nullptr, true, &result), -1);
}

// The fields start out of range on purpose: month 12 is January 2013, and hour -4 with minute 60
// is 21:00 on the day before. The two offsets, -10800 and 3600 seconds, add up to UTC-2.
TEST(ExplodedTime, NormalisesIntoAnotherZone) {
  // A millisecond before 21:00 on 31 December 2012, at UTC-2: 22:59:59.999 UTC.
  ExplodedTime time = {-1000, 0, 60, -4, 1, 12, 2012, 0, 0, -10800, 3600};
  // The callback receives the time in UTC and returns the offsets of the target zone, here two
  // hours in all. 22:59:59.999 therefore becomes 00:59:59.999 on the next day, in a new year.
  NormalizeExplodedTime(&time, [](const ExplodedTime* utc) {
    // Days of the year count from 0, so the last day of the leap year 2012 is 365.
    EXPECT_EQ(std::tie(utc->tm_hour, utc->tm_yday, utc->tm_wday), std::tuple(22, 365, 1));
    return TimeParameters{3600, 3600};
  });
  EXPECT_EQ(std::tie(time.tm_year, time.tm_month, time.tm_mday, time.tm_wday, time.tm_yday),
            std::tuple(2013, 0, 1, 2, 0));
  EXPECT_EQ(std::tie(time.tm_hour, time.tm_min, time.tm_sec, time.tm_usec),
            std::tuple(0, 59, 59, 999'000));
  EXPECT_EQ(ImplodeExplodedTime(&time), 1'356'994'799'999'000);

  time.tm_year = 1500;
  EXPECT_EQ(ImplodeExplodedTime(&time), 0);
}

TEST(TimeParser, MutatedTextGivesADateOrFails) {
  // The ends of what Windows can hold, less or plus the largest offset that can be written.
  const Time earliest = Time() - TimeDelta::FromDays(5);
  const Time latest =
      Time::FromUTCExploded({30827, 12, 0, 31, 0, 0, 0, 0}) + TimeDelta::FromDays(6);
  qxtest::GuardedBuffer buffer;
  qxtest::ForEachMutation({"Mon, 14 Jan 2013 10:20:30 GMT", "14-Jan-32767 99:99:99 -9999",
                           "1/14/13 10:20 PM UT", "95-06-05 [+08]"},
                          [&](std::string_view input) {
                            // Set anew for each input, so that a date from an earlier round cannot
                            // hide a write by a failed parse.
                            Time time = kUntouched;
                            if (Time::FromString(buffer.PlaceTerminated(input), &time)) {
                              EXPECT_TRUE(time >= earliest && time <= latest);
                            } else {
                              EXPECT_EQ(time, kUntouched);
                            }
                          });
}

}  // namespace
}  // namespace qx
