#include "qxutil/strings/hex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/mutation.h"

namespace qx {
namespace {

using namespace std::string_literals;
using fw::convert_util::asc2hex;

TEST(Hex, EachWriterHasItsCase) {
  unsigned char bytes[] = {0x00, 0xAB, 0x7F};
  EXPECT_EQ(HexEncode(bytes, 3), "00AB7F");
  EXPECT_EQ(HexEncode(nullptr, 0), "");
  EXPECT_EQ(fw::string_util::BinaryToHexString("\x00\xAB\x7F"s), "00ab7f");

  std::string text = "old text";
  fw::string_util::BinaryToHexString(bytes, 3, text);
  EXPECT_EQ(text, "00ab7f");

  text = "########";
  fw::convert_util::hex2asc(text.data(), bytes, 3);
  EXPECT_EQ(text, "00AB7F\0#"s);
}

TEST(Hex, EachReaderHasItsAnswerToBadInput) {
  const struct {
    std::string hex;
    std::string lenient;
    std::string strict;
    bool accepted;
  } rows[] = {
      {"000aFf", "\x00\x0A\xFF"s, "\x00\x0A\xFF"s, true},
      {"abc", "\xAB", "", false},
      {"12zz34", "\x12", "\x12", false},
      {"0g12", "", "", false},
      {"", "", "", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.hex);
    std::string binary = "old";
    EXPECT_EQ(fw::string_util::HexStringToBinary(row.hex.data(), row.hex.size(), binary),
              std::ssize(row.lenient));
    EXPECT_EQ(binary, row.lenient);
    EXPECT_EQ(fw::string_util::HexStringToBinary(row.hex), row.lenient);

    std::vector<uint8_t> bytes;
    EXPECT_EQ(HexStringToBytes(row.hex, &bytes), row.accepted);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), row.strict);

    std::string buffer = "####";
    EXPECT_EQ(
        asc2hex(reinterpret_cast<unsigned char*>(buffer.data()), row.hex.c_str(), row.hex.size()),
        row.accepted ? std::ssize(row.strict) : 0);
    EXPECT_EQ(buffer, row.strict + std::string(4 - row.strict.size(), '#'));
  }
}

TEST(Hex, SizeQueryDoesNotLookAtTheDigits) {
  EXPECT_EQ(asc2hex(nullptr, "zzzz", 4), 2);
  EXPECT_EQ(asc2hex(nullptr, "\0zzz", 4), 0);
  EXPECT_EQ(asc2hex(nullptr, nullptr, 4), 0);
}

TEST(Hex, OnlyDigitsHaveAValue) {
  const std::pair<char, int> rows[] = {{'0', 0},  {'9', 9},  {'a', 10},
                                       {'f', 15}, {'A', 10}, {'F', 15}};
  for (const auto& [digit, value] : rows) EXPECT_EQ(fw::string_util::HexCharToInt8(digit), value);
  for (const char c : "/:@G`g\xB0") EXPECT_EQ(HexCharToInt8(c), -1) << c;
}

TEST(Hex, MutatedTextDecodesToAPrefixOfItself) {
  qxtest::GuardedBuffer output;
  qxtest::ForEachMutation({"0123456789abcdefABCDEF"}, [&](std::string_view input) {
    std::string bytes;
    HexStringToBinary(input.data(), input.size(), bytes);
    const std::string hex = BinaryToHexString(bytes);
    EXPECT_STRCASEEQ(hex.c_str(), std::string(input.substr(0, hex.size())).c_str());

    auto* const out = reinterpret_cast<unsigned char*>(output.Tail(input.size() / 2));
    EXPECT_EQ(asc2hex(out, input.data(), input.size()),
              hex.size() == input.size() ? std::ssize(bytes) : 0);
  });
}

}  // namespace
}  // namespace qx
