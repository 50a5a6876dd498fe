#include "base/byte_reader.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/mutation.h"

namespace qx::detail {
namespace {

using namespace std::string_view_literals;

TEST(ByteReader, ReadsBothByteOrdersAtAnyAlignment) {
  ByteReader reader("\x07\x01\x02\x03\x04\xFF\xFE\x3F\xF8\0\0\0\0\0\0a\0b"sv);
  EXPECT_EQ(reader.ReadByte(), 7);
  EXPECT_EQ(reader.ReadLittleEndian<uint32_t>(), 0x04030201u);
  EXPECT_EQ(reader.ReadBigEndian<int16_t>(), -2);
  EXPECT_EQ(reader.ReadBigEndian<double>(), 1.5);
  EXPECT_EQ(reader.ReadText(3), "a\0b"sv);
  EXPECT_EQ(reader.remaining(), 0u);
  EXPECT_TRUE(reader.Seek(reader.size()) && reader.Seek(1) && reader.Skip(1));
  EXPECT_EQ(reader.ReadBigEndian<uint16_t>(), 0x0203);
}

TEST(ByteReader, AStepBeyondTheEndFailsForGood) {
  using Step = void (*)(ByteReader&);
  const Step kSteps[] = {
      [](ByteReader& reader) { EXPECT_EQ(reader.ReadLittleEndian<uint32_t>(), 0u); },
      [](ByteReader& reader) { EXPECT_TRUE(reader.ReadBytes(4).empty()); },
      [](ByteReader& reader) { EXPECT_FALSE(reader.Skip(SIZE_MAX)); },
      [](ByteReader& reader) { EXPECT_FALSE(reader.Seek(5)); },
  };
  qxtest::GuardedBuffer buffer;
  for (const Step& step : kSteps) {
    SCOPED_TRACE(&step - kSteps);
    ByteReader reader(buffer.Place("abcd"));
    reader.Skip(1);
    step(reader);
    EXPECT_FALSE(reader.Seek(0));
    EXPECT_EQ(reader.ReadByte(), 0);
    EXPECT_FALSE(reader.ok());
  }
}

}  // namespace
}  // namespace qx::detail
