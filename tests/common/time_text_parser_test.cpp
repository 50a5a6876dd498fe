/*
 * Feeds text and strptime-style formats to QXCommon::str2tm and to detail::ParseTimeText, and
 * checks the tm record each leaves behind. The first reports success as 0 and refusal as -1; the
 * second returns a pointer to the unread text, or null. Two tables cover accepted and refused
 * input, and the later tests cover leftovers, records full of junk and mutated input. The parser
 * updates the record it is given, so what a field held before the call is part of each
 * expectation.
 */
#include "common/time_text_parser.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "qxutil/common/qx_common.h"
#include "qxutil/strings/string_printf.h"
#include "support/mutation.h"

namespace qx {
namespace {

// "year-month-day hour:minute:second weekday day-of-year", the last two counting from 0.
std::string Describe(const tm& t) {
  return StringPrintf("%d-%d-%d %d:%d:%d %d %d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                      t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday, t.tm_yday);
}

TEST(TimeTextParser, ReadsEachDirectiveAndLeavesOtherFieldsAlone) {
  const struct {
    const char* text;
    const char* format;
    const char* expected;
  } rows[] = {
      {"anything", "", "2001-2-3 4:5:6 6 33"},
      {"2024-03-05", "%Y-%m-%d", "2024-3-5 4:5:6 2 64"},
      {"20240305143059", "%Y%m%d%H%M%S", "2024-3-5 14:30:59 2 64"},
      {"2024-3-5\t\n 1:2:61", "%F %T", "2024-3-5 1:2:61 2 64"},
      {"35", "%m%e", "2001-3-5 4:5:6 1 63"},
      {"  7", "%d", "2001-2-7 4:5:6 3 37"},
      {"2023-02-31", "%F", "2023-2-31 4:5:6 5 61"},
      {"69/01/02", "%D", "1969-1-2 4:5:6 4 1"},
      {"68/01/02 23:59:58", "%Ex %EX", "2068-1-2 23:59:58 1 1"},
      {"19 24", "%C %y", "1924-2-3 4:5:6 0 33"},
      {"99 20", "%Ey %EC", "2099-2-3 4:5:6 2 33"},
      {"20 24", "%C %Oy", "2000-2-3 4:5:6 4 33"},
      {"20 24 1987", "%C %y %Y", "2000-2-3 4:5:6 4 33"},
      {"2024 061", "%Y %j", "2024-3-1 4:5:6 5 60"},
      {"2024 366", "%Y %j", "2024-12-31 4:5:6 2 365"},
      {"2024 7 61", "%Y %m %j", "2024-7-1 4:5:6 1 60"},
      {"2024 Jul 61", "%Y %h %j", "2024-3-1 4:5:6 5 60"},
      {"Mon 2024 61", "%a %Y %j", "2024-2-3 4:5:6 1 60"},
      {"SUNDAY september", "%a %B", "2001-9-3 4:5:6 0 245"},
      {"thu Dec", "%A %b", "2001-12-3 4:5:6 4 336"},
      {"7", "%u", "2001-2-3 4:5:6 0 33"},
      {"3", "%Ow", "2001-2-3 4:5:6 3 33"},
      {"12:30 AM", "%I:%M %p", "2001-2-3 0:30:6 6 33"},
      {"12:30:01 PM", "%r", "2001-2-3 12:30:1 6 33"},
      {"01:02:03 pm", "%c", "2001-2-3 13:2:3 6 33"},
      {"pm 1", "%p %I", "2001-2-3 13:5:6 6 33"},
      {"1 9 PM", "%I %k %p", "2001-2-3 9:5:6 6 33"},
      {"1:02 PM", "%R %p", "2001-2-3 1:2:6 6 33"},
      {"1709649000", "%s", "2024-3-5 14:30:0 2 64"},
      {"123456 24 53 0 1\t%9", "%G %g %U %V %W%t%n%Z%%%H", "2001-2-3 9:5:6 6 33"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.text) + " by " + row.format);
    // Starting from 2001-02-03 04:05:06, a Saturday, rather than from zeros tells a field that was
    // left alone from one that was set to 0.
    tm fields{};
    ASSERT_EQ(QXCommon::strgmt2tm("Sat, 03 Feb 2001 04:05:06 GMT", fields), 0);
    EXPECT_EQ(QXCommon::str2tm(row.text, row.format, fields), 0);
    EXPECT_EQ(Describe(fields), row.expected);
  }
}

TEST(TimeTextParser, RefusesWhatDoesNotMatch) {
  // The byte \xA0 is written as a literal of its own because a hex escape would swallow the digit
  // after it. It must not pass for white space.
  const std::pair<const char*, const char*> rows[] = {
      {"", "%d"},
      {"\t7", "%d"},
      {"00", "%d"},
      {"32", "%d"},
      {"13", "%m"},
      {"24", "%H"},
      {"0", "%I"},
      {"62", "%S"},
      {"7", "%w"},
      {"0", "%u"},
      {"54", "%U"},
      {"367", "%j"},
      {"Su", "%a"},
      {"Ma", "%b"},
      {"A", "%p"},
      {"2023 366", "%Y %j"},
      {"t", "T"},
      {"", "x"},
      {"\xA0"
       "1",
       " %H"},
      {"2024-03", "%F"},
      {"1", "%l"},
      {"+0800", "%z"},
      {"1", "%q"},
      {"1", "%Ed"},
      {"2024", "%OY"},
      {"%", "%"},
      {"1", "%E"},
      {" 1", "%G"},
      {"-1", "%s"},
      {" 1", "%s"},
      {"99999999999999999999999", "%s"},
  };
  for (const auto& [text, format] : rows) {
    tm fields{};
    EXPECT_EQ(QXCommon::str2tm(text, format, fields), -1) << text << " by " << format;
  }
}

// A number ends where another digit could no longer fit. With a limit of 31, "45" stops after the
// 4, since 40 is already too big, while "32" is read whole and refused.
TEST(TimeTextParser, ReturnsWhatIsLeftOver) {
  tm fields{};
  EXPECT_STREQ(detail::ParseTimeText("315", "%d", &fields), "5");
  EXPECT_STREQ(detail::ParseTimeText("45", "%d", &fields), "5");
  EXPECT_STREQ(detail::ParseTimeText("Sundays", "%a", &fields), "s");
  EXPECT_STREQ(detail::ParseTimeText("1:02 CST", "%R %Z", &fields), "CST");
}

// Parsing must not do overflowing arithmetic on fields it did not set. For "%j%m" the text 1111
// splits into day 111 and month 1, as 1110 would exceed 366.
TEST(TimeTextParser, SurvivesAnUninitialisedRecord) {
  for (const int junk : {INT_MIN, -1, INT_MAX}) {
    for (const char* format : {"%d", "%m", "%y", "%C", "%j%m"}) {
      tm fields{junk, junk, junk, junk, junk, junk, junk, junk, junk};
      EXPECT_EQ(QXCommon::str2tm("1111", format, fields), 0) << format;
      EXPECT_EQ(fields.tm_isdst, junk);
    }
  }
}

TEST(TimeTextParser, MutatedTextsAndFormatsGiveARecordOrNull) {
  qxtest::GuardedBuffer text_buffer;
  qxtest::GuardedBuffer format_buffer;
  qxtest::ForEachMutation(
      {"%a, %d %b %Y %T GMT|Tuesday, 05 September 2024 14:30:00 GMT",
       "%C%y %j %r %Z%%|2024 366 12:30:59 PM %", "%s %G %Ex%n%OV %u|1709649000 2024 24/03/05 10 7"},
      [&](std::string_view input) {
        // If a mutation removes the bar, find gives npos and npos + 1 wraps to 0, so the whole
        // input serves as both format and text.
        const size_t bar = input.find('|');
        const char* const format = format_buffer.PlaceTerminated(input.substr(0, bar));
        const char* const text = text_buffer.PlaceTerminated(input.substr(bar + 1));
        tm t{};
        const char* const rest = detail::ParseTimeText(text, format, &t);
        if (!rest) return;
        EXPECT_TRUE(rest >= text && rest <= text + std::strlen(text));
        // Day 0 is allowed because the record starts zeroed and the format may never set a day.
        // Seconds go up to 61.
        EXPECT_TRUE(t.tm_mon >= 0 && t.tm_mon < 12 && t.tm_mday >= 0 && t.tm_mday <= 31 &&
                    t.tm_wday >= 0 && t.tm_wday < 7 && t.tm_min < 60 && t.tm_sec < 62)
            << Describe(t);
      });
}

}  // namespace
}  // namespace qx
