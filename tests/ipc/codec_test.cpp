#include "qxutil/ipc/codec.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "ipc/bytes.h"

namespace {

using rav::VexDecoder;
using rav::VexEncoder;

constexpr bool kRequired = true;
constexpr bool kOptional = false;

VexDecoder Over(const std::string& bytes) { return {bytes.data(), bytes.size()}; }

// The optional integer with this tag, or -1.
int32_t ReadOptional(VexDecoder& decoder, uint8_t tag) {
  int32_t value = -1;
  decoder.readInt32(value, tag, kOptional);
  return value;
}

TEST(Codec, IntegersTakeTheFewestBytes) {
  const struct {
    int32_t value;
    uint8_t tag;
    const char* hex;
  } kCases[] = {
      {0, 1, "1C"},
      {0, 20, "FC 14"},
      {127, 14, "E0 7F"},
      {-128, 15, "F0 0F 80"},
      {128, 255, "F1 FF 00 80"},
      {-129, 0, "01 FF 7F"},
      {32767, 0, "01 7F FF"},
      {-32768, 0, "01 80 00"},
      {32768, 0, "02 00 00 80 00"},
      {-32769, 0, "02 FF FF 7F FF"},
  };
  for (const auto& [value, tag, hex] : kCases) {
    SCOPED_TRACE(hex);
    const std::string bytes = Bytes(hex);
    VexEncoder encoder;
    encoder.writeInt32(value, tag);
    EXPECT_EQ(Written(encoder), bytes);

    VexDecoder decoder = Over(bytes);
    EXPECT_EQ(ReadOptional(decoder, tag), value);
    EXPECT_TRUE(decoder.atEnd());
    int64_t wide = 1;
    Over(bytes).readInt64(wide, tag, kRequired);
    EXPECT_EQ(wide, value);
  }

  int64_t wide = 0;
  Over(Bytes("03 FF FF FF FE 00 00 00 01")).readInt64(wide, 0, kRequired);
  EXPECT_EQ(wide, -0x1'FFFF'FFFF);
}

TEST(Codec, StringsAndByteVectorsCarryTheirLength) {
  const struct {
    size_t length;
    const char* string_start;
    const char* vector_start;
  } kCases[] = {
      {0, "36 00", "3D 00 0C"},
      {3, "36 03", "3D 00 00 03"},
      {255, "36 FF", "3D 00 01 00 FF"},
      {256, "37 00 00 01 00", "3D 00 01 01 00"},
      {70000, "37 00 01 11 70", "3D 00 02 00 01 11 70"},
  };
  for (const auto& [length, string_start, vector_start] : kCases) {
    SCOPED_TRACE(length);
    std::string text(length, '\0');
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(i * 7);
    const std::vector<char> vector(text.begin(), text.end());
    const std::string bytes = Bytes(string_start) + text + Bytes(vector_start) + text;

    VexEncoder encoder;
    encoder.writeString(text, 3);
    encoder.writeByteVector(vector, 3);
    EXPECT_TRUE(Written(encoder) == bytes);

    std::string read_text = "old";
    std::vector<char> read_vector = {'o'};
    VexDecoder decoder = Over(bytes);
    decoder.readString(read_text, 3, kRequired);
    decoder.readByteVector(read_vector, 3, kRequired);
    EXPECT_TRUE(read_text == text && read_vector == vector && decoder.atEnd());
  }

  std::vector<char> list;
  Over(Bytes("39 00 03  00 41  0C  00 FF")).readByteVector(list, 3, kRequired);
  EXPECT_EQ(list, (std::vector<char>{'A', 0, -1}));
}

TEST(Codec, TheWriterGrowsThroughItsReserveFunctionAndRefusesHugeStrings) {
  VexEncoder encoder;
  std::vector<size_t> asked;
  encoder.reserve = [&, plain = encoder.reserve](const rav::BufferWriter& writer, size_t capacity) {
    asked.push_back(capacity);
    return plain(writer, capacity);
  };
  encoder.writeString(std::string(126, 'a'), 0);
  encoder.writeChar(0, 1);
  EXPECT_EQ(asked, (std::vector<size_t>{128, 258}));

  EXPECT_THROW(encoder.writeString(std::string(104'857'601, 'a'), 2), rav::VexDecodeInvalidValue);
  EXPECT_EQ(encoder.length(), 129u);
}

TEST(Codec, AReaderStepsOverFieldsOfEveryType) {
  // FF is no valid head, so a step of the wrong length does not find its way back.
  for (const std::string field : {
           "00 FF",
           "01 FF FF",
           "02 FF FF FF FF",
           "03 FF FF FF FF FF FF FF FF",
           "04 FF FF FF FF",
           "05 FF FF FF FF FF FF FF FF",
           "06 02 FF FF",
           "07 00 00 00 02 FF FF",
           "08 00 02  00 FF 16 01 FF  0C F0 20 FF",
           "09 00 02  06 01 FF  09 0C",
           "0A  50 FF  6A 7C 0B  F6 20 01 FF  0B",
           "0C",
           "0D 00 00 02 FF FF",
           "0E F2 FF FF",
       }) {
    const std::string bytes = Bytes(field + " 10 2A");
    VexDecoder seeker = Over(bytes);
    EXPECT_EQ(ReadOptional(seeker, 1), 42) << field;
    VexDecoder skipper = Over(bytes);
    skipper.skipOneField();
    EXPECT_EQ(skipper.position(), bytes.size() - 2) << field;
  }
}

TEST(Codec, TheSearchGoesOnlyForwardAndStopsAtAStructEndOrDamage) {
  const std::string bytes = Bytes("00 0A  10 0B  30 0D  0B  40 0E");
  VexDecoder decoder = Over(bytes);
  EXPECT_EQ(ReadOptional(decoder, 2), -1);
  EXPECT_EQ(ReadOptional(decoder, 1), -1);
  EXPECT_EQ(ReadOptional(decoder, 3), 13);
  EXPECT_EQ(ReadOptional(decoder, 4), -1);
  decoder.skipToStructEnd();
  EXPECT_EQ(ReadOptional(decoder, 4), 14);

  // The last two have a count whose low 32 bits, or their double, are 0.
  for (const char* damaged :
       {"F0", "06 09 10 2A", "0F 10 2A", "09 03 00 00 00 01 00 00 00 00 10 2A",
        "08 03 00 00 00 00 80 00 00 00 10 2A"}) {
    const std::string input = Bytes(damaged);
    VexDecoder reader = Over(input);
    EXPECT_EQ(ReadOptional(reader, 1), -1) << damaged;
  }
}

template <class Value, void (VexDecoder::*kRead)(Value&, uint8_t, bool)>
void ReadTag1(VexDecoder& decoder) {
  Value value = {};
  (decoder.*kRead)(value, 1, kRequired);
}

TEST(Codec, EachFailureHasItsClassAndText) {
  const auto kChar = ReadTag1<int8_t, &VexDecoder::readChar>;
  const auto kInt32 = ReadTag1<int32_t, &VexDecoder::readInt32>;
  const auto kInt64 = ReadTag1<int64_t, &VexDecoder::readInt64>;
  const auto kString = ReadTag1<std::string, &VexDecoder::readString>;
  const auto kVector = ReadTag1<std::vector<char>, &VexDecoder::readByteVector>;
  const auto kSkip = [](VexDecoder& decoder) {
    decoder.skipOneField();
    decoder.atEnd();
  };
  const auto& kEnded = typeid(rav::VexDecodeException);
  const auto& kMismatch = typeid(rav::VexDecodeMismatch);
  const auto& kInvalid = typeid(rav::VexDecodeInvalidValue);
  const auto& kAbsent = typeid(rav::VexDecodeRequireNotExist);

  const struct {
    void (*read)(VexDecoder&);
    const char* hex;
    const std::type_info& type;
    const char* text;
  } kCases[] = {
      {kInt32, "12 00 00", kEnded, "buffer overflow when peekBuf, over 3."},
      {kString, "16 02 41", kEnded, "buffer overflow when peekBuf, over 3."},
      {kVector, "1D 00 00 02 41", kEnded, "buffer overflow when skip, over 5."},
      {kSkip, "12 00", kEnded, "buffer overflow when skip, over 2."},
      {kChar, "11", kMismatch, "read 'Char' type mismatch, tag: 1, headTag: 1, get type: 1."},
      {kInt32, "13", kMismatch, "read 'Int32' type mismatch, tag: 1, get type: 3."},
      {kInt64, "14", kMismatch, "read 'Int64' type mismatch, tag: 1, headTag: 1, get type: 4."},
      {kString, "1C", kMismatch, "read 'string' type mismatch, tag: 1, get type: 12, tag: 1."},
      {kVector, "16", kMismatch, "type mismatch, tag: 1, type: 6"},
      {kVector, "1D 32", kMismatch, "type mismatch, tag: 1, type: 13, 2, headTag: 1, hheadTag: 3"},
      {kSkip, "1F", kMismatch, "skipField with invalid type, type value:15."},
      {kSkip, "1D 32", kMismatch, "skipField with invalid type, type value: 13, 2, headTag: 3."},
      {kString, "17 06 40 00 01", kInvalid,
       "invalid string size, tag: 1, size: 104857601, headTag: 1"},
      {kVector, "19 00 04", kInvalid, "invalid size, tag: 1, type: 9, size: 4"},
      {kVector, "1D 00 00 FF", kInvalid, "invalid size, tag: 1, type: 13, 0, size: -1"},
      {kVector, "1D 00 03 00 00 00 01 00 00 00 01 41", kInvalid,
       "invalid size, tag: 1, type: 13, 0, size: 4294967297"},
      {kSkip, "18 03 00 00 00 00 80 00 00 00", kInvalid,
       "invalid size, tag: 0, type: 8, size: 2147483648"},
      {kChar, "", kAbsent, "require field not exist, tag: 1, headTag: 0."},
      {kInt32, "2C", kAbsent, "require field not exist, tag: 1 headType: 1, headTag: 1"},
      {kInt64, "0C", kAbsent, "require field not exist, tag: 1, headTag: 0"},
      {kVector, "", kAbsent, "require field not exist, tag: 1, headTag: 0"},
      {kString, "", kAbsent, "require field not exist, tag: 1"},
  };
  for (const auto& [read, hex, type, text] : kCases) {
    SCOPED_TRACE(hex);
    const std::string bytes = Bytes(hex);
    VexDecoder decoder = Over(bytes);
    try {
      read(decoder);
      ADD_FAILURE() << "nothing thrown";
    } catch (const rav::VexException& error) {
      EXPECT_STREQ(typeid(error).name(), type.name());
      EXPECT_STREQ(error.what(), text);
    }
  }
}

TEST(Codec, NestingBeyond100LevelsIsRefusedEvenInAnUnwantedField) {
  const struct {
    const char* open;
    const char* close;
  } kContainers[] = {{"0A", "0B"}, {"09 00 01", ""}, {"08 00 01", "1C"}};
  for (const auto& container : kContainers) {
    const auto read_after = [&](int levels) {
      std::string bytes = Bytes("0C");
      for (int i = 0; i < levels; ++i)
        bytes = Bytes(container.open) + bytes + Bytes(container.close);
      bytes += Bytes("10 2A");
      VexDecoder decoder = Over(bytes);
      return ReadOptional(decoder, 1);
    };
    EXPECT_EQ(read_after(100), 42) << container.open;
    EXPECT_THROW(read_after(101), rav::VexException) << container.open;
  }
}

TEST(Codec, TheCursorCopiesOnlyWhatLiesInside) {
  rav::BufferCursor cursor("abcd", 4);
  char out[3] = {};
  cursor.readRaw(out, 1);
  cursor.peekBuf(out + 1, 1, /*offset=*/2);
  EXPECT_STREQ(out, "ad");
  EXPECT_EQ(cursor.position(), 1u);
  EXPECT_THROW(cursor.peekBuf(out, 2, 2), rav::VexDecodeException);
  EXPECT_THROW(cursor.peekBuf(out, 1, SIZE_MAX), rav::VexDecodeException);
  EXPECT_THROW(cursor.readRaw(out, SIZE_MAX), rav::VexDecodeException);
}

}  // namespace
