#include "qxutil/strings/base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "qxutil/strings/hex.h"
#include "support/mutation.h"

namespace {

using namespace std::string_literals;

// The bytes that `decode` gives for `text`, or nothing if it fails, as it must, without writing.
std::optional<std::string> DecodeWith(bool (*decode)(const char*, int, std::string&),
                                      std::string_view text) {
  std::string output = "old";
  if (decode(text.data(), text.size(), output)) return output;
  EXPECT_EQ(output, "old");
  return std::nullopt;
}

TEST(Base64, EveryFormAgreesWithTheStandard) {
  const std::pair<std::string, std::string> rows[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"\xFF", "/w=="},
      {qx::HexStringToBinary("00108310518720928b30d38f41149351559761969b71d79f"
                             "8218a39259a7a29aabb2dbafc31cb3d35db7e39ebbf3dfbf"),
       "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"},
  };
  for (const auto& [bytes, text] : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(qx::Base64Encode(bytes), text);
    EXPECT_EQ(qx::Base64Decode(text), bytes);
    EXPECT_EQ(DecodeWith(qx::base64_decode, text), bytes);
    EXPECT_EQ(DecodeWith(::base64_decode, text), bytes);

    std::string output = "old";
    EXPECT_TRUE(::base64_encode(bytes.data(), bytes.size(), output));
    EXPECT_EQ(output, text);

    // In place, so each call also shows that the output may be the input.
    output = bytes;
    EXPECT_TRUE(fw::convert_util::Base64Encode(output, output));
    EXPECT_EQ(output, text);
    EXPECT_TRUE(fw::convert_util::Base64Decode(output, output));
    EXPECT_EQ(output, bytes);
  }
}

TEST(Base64, TheDecodersDifferOnlyAboutPadding) {
  constexpr auto kFails = std::nullopt;
  const struct {
    std::string text;
    std::optional<std::string> strict;
    std::optional<std::string> lenient;
  } rows[] = {
      {"QR==", "A", "A"},          {"QQ", kFails, "A"},          {"QQ=", kFails, "A"},
      {"QUJDQQ", kFails, "ABCA"},  {"QUJD=", kFails, "ABC"},     {"QUJDQ===", kFails, "ABC"},
      {"====", kFails, kFails},    {"QQ=A", kFails, kFails},     {"QQ==QUJD", kFails, kFails},
      {"QU JD", kFails, kFails},   {"QUJD-_==", kFails, kFails}, {"QUJD\n", kFails, kFails},
      {"QUJ\xC4", kFails, kFails}, {"QU\0D"s, kFails, kFails},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(DecodeWith(qx::base64_decode, row.text), row.strict);
    EXPECT_EQ(qx::Base64Decode(row.text), row.strict.value_or(""));
    EXPECT_EQ(DecodeWith(::base64_decode, row.text), row.lenient);
  }
}

TEST(Base64, NegativeLengthIsEmpty) {
  std::string output = "old";
  EXPECT_TRUE(::base64_encode("abc", -1, output));
  EXPECT_EQ(output, "");
}

TEST(Base64, WideTextGoesThroughTheAnsiCodePage) {
  EXPECT_EQ(qx::Base64Encode(L"中\0z"s), L"1tA=");
  EXPECT_EQ(qx::Base64Decode(L"1tA="s), L"中");
  EXPECT_EQ(qx::Base64Decode(L"1tA"s), L"");
}

TEST(Base64, MutatedTextDecodesConsistently) {
  qxtest::ForEachMutation({"Zm9vYmFy+/+/", "Zm9vYg==", "Zm9vYmE="}, [](std::string_view input) {
    const auto lenient = DecodeWith(::base64_decode, input);
    const auto strict = DecodeWith(qx::base64_decode, input);
    if (!strict) return;
    EXPECT_EQ(lenient, strict);
    // The last group may differ in its spare bits.
    const std::string again = qx::Base64Encode(*strict);
    ASSERT_EQ(again.size(), input.size());
    EXPECT_TRUE(input.empty() || again.starts_with(input.substr(0, input.size() - 4)));
  });
}

TEST(Base64Coding, AlwaysEndsInAPad) {
  const std::pair<std::string, std::string> rows[] = {
      {"", "="}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj="}, {"\xFB\xFF\xBF", "+/+/="},
  };
  CBase64Coding coding;
  for (const auto& [bytes, text] : rows) {
    std::string narrow = "old";
    std::wstring wide = L"old";
    EXPECT_EQ(coding.Encode(bytes, narrow), 1);
    EXPECT_EQ(coding.Encode(bytes, wide), 1);
    EXPECT_EQ(narrow, text);
    EXPECT_EQ(wide, std::wstring(text.begin(), text.end()));
  }
}

TEST(Base64Coding, FillsItsDecoderTableOnRequest) {
  struct Decoder : CBase64Coding {
    using CBase64Coding::decoder_table_;
    using CBase64Coding::m_InitializeDecoderTable;
  } decoder;
  EXPECT_EQ(decoder.decoder_table_[0], 0);

  decoder.m_InitializeDecoderTable();
  const std::pair<int, int> rows[] = {{0, 255},   {'A', 0},   {'z', 51},   {'+', 62},  {'/', 63},
                                      {'=', 255}, {' ', 254}, {'\n', 254}, {'\v', 255}};
  for (const auto& [byte, value] : rows) EXPECT_EQ(decoder.decoder_table_[byte], value) << byte;
}

}  // namespace
