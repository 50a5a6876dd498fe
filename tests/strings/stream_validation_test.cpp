/*
 * Checks the validators for four encodings and the UTF-8 length table. ExpectVerdicts places each
 * stream in a guarded buffer and passes its length, since the validators get no terminator to stop
 * at.
 */
#include "qxutil/strings/stream_validation.h"

#include <gtest/gtest.h>

#include <string_view>

#include "support/mutation.h"

namespace fw::string_util {
namespace {

using Streams = std::initializer_list<std::string_view>;

void ExpectVerdicts(bool (*validate)(const void*, unsigned), Streams valid, Streams invalid) {
  qxtest::GuardedBuffer buffer;
  const auto passes = [&](std::string_view s) {
    return validate(buffer.Place(s).data(), s.size());
  };
  for (const auto stream : valid) EXPECT_TRUE(passes(stream)) << testing::PrintToString(stream);
  for (const auto stream : invalid) EXPECT_FALSE(passes(stream)) << testing::PrintToString(stream);
}

TEST(StreamValidation, Gb2312StopsShortOfTheLastRows) {
  // Row 0xE7 is the last one accepted; 0xE8 is already refused.
  ExpectVerdicts(ValidateGB2312Stream, {"", "\xB0\xA1z", "\xA1\xA1\xE7\xFE"},
                 {"\xE8\xA1", "\xA0\xA1", "\xB0\xA0", "\xB0\xFF", "\xB0z", "z\xB0"});
}

TEST(StreamValidation, GbkHasOneRangeOfTrailBytes) {
  // Trail bytes run from 0x40 to 0xFE without a gap, so 0x7F passes.
  ExpectVerdicts(ValidateGBKStream, {"", "\x81\x40\xFE\xFE", "\x81\x7F"},
                 {"\x80\x40", "\xFF\x40", "\x81\x3F", "\x81\xFF", "\x81"});
}

TEST(StreamValidation, Big5HasTwoRangesOfTrailBytes) {
  // Trail bytes are 0x40 to 0x7E and 0xA1 to 0xFE; 0x7F and 0xA0 mark the edges of the gap.
  ExpectVerdicts(ValidateBIG5Stream, {"", "\xA1\x40\xF9\x7E", "\xA4\xA1\xA4\xFE"},
                 {"\xA0\x40", "\xFA\x40", "\xA1\x7F", "\xA1\xA0", "\xA1\xFF", "\xA1"});
}

TEST(StreamValidation, Utf8IsCheckedForItsShapeOnly) {
  // An overlong zero, a surrogate and a value above U+10FFFF pass, as only lead and continuation
  // bytes are checked.
  ExpectVerdicts(ValidateUTF8Stream, {"", "aé中😀", "\xC0\x80", "\xED\xA0\x80", "\xF7\xBF\xBF\xBF"},
                 {"\x80", "\xC3", "\xE4\xB8", "\xE4\xB8z", "\xC3\xF8", "\xF8\x80\x80\x80\x80"});
}

TEST(StreamValidation, LengthTableCoversEveryByte) {
  unsigned table[256];
  UTF8CreateLengthTable(table);
  // Each pair is the last byte of a range and its length; 0 marks bytes that can't begin a
  // character.
  const std::pair<int, unsigned> lengths_up_to[] = {{0x7F, 1}, {0xBF, 0}, {0xDF, 2},
                                                    {0xEF, 3}, {0xF7, 4}, {0xFF, 0}};
  int byte = 0;
  for (const auto& [last, length] : lengths_up_to) {
    for (; byte <= last; ++byte) EXPECT_EQ(table[byte], length) << byte;
  }
}

}  // namespace
}  // namespace fw::string_util
