/*
 * Checks percent-encoding and decoding byte by byte, including malformed escapes, embedded zero
 * bytes and a round trip of mutated input.
 */
#include "qxutil/strings/url_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fresh_process.h"
#include "support/mutation.h"

namespace fw::convert_util {
namespace {

using namespace std::string_literals;

TEST(Url, EncodingKeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(UrlEncode(""), "");
  EXPECT_EQ(UrlEncode("AZaz09-_.~"), "AZaz09-_.~");
  EXPECT_EQ(UrlEncode("a b+/%*\xD6"), "a%20b%2B%2F%25%2A%D6");
  EXPECT_EQ(UrlEncodeToUnicode("a 中"), L"a%20%E4%B8%AD");
  EXPECT_EQ(qx::UrlEncodeToUnicode("a\0~"s), L"a%00~");
}

// A percent sign without two hex digits is copied and reading resumes right after it, so "%4g%%41"
// gives "%4g%A". Decoded output is not read again: "%2541" stops at "%41".
TEST(Url, DecodingCopiesWhatIsNoEscape) {
  const std::pair<std::string, std::string> rows[] = {
      {"a%20b%2bc", "a b+c"}, {"a+b", "a+b"}, {"%41%00%42", "A\0B"s}, {"%2541", "%41"},
      {"100%", "100%"},       {"%4", "%4"},   {"%4g%%41", "%4g%A"},
  };
  for (const auto& [text, bytes] : rows) EXPECT_EQ(UrlDecode(text), bytes) << text;
}

TEST(Url, WideDecodingReadsGbkOnEverySystem) {
  // Under code page 1252 a decoder that used the system's code page would not turn D6 D0 into 中.
  if (!qxtest::InFreshProcess({.code_page = qxtest::CodePage::k1252})) return;
  EXPECT_EQ(UrlDecodeToUnicode(L"%D6%D0国"), L"中国");
  // The wide result ends at the zero byte, which UrlDecode keeps.
  EXPECT_EQ(UrlDecodeToUnicode(L"%41%00%42"), L"A");
}

TEST(Url, MutatedTextDecodesAndSurvivesARoundTrip) {
  qxtest::ForEachMutation({"a%20b%2bc%D6%D0%"}, [](std::string_view input) {
    const std::string text(input);
    EXPECT_LE(UrlDecode(text).size(), text.size());
    const std::wstring encoded = qx::UrlEncodeToUnicode(text);
    // Encoded text is plain ASCII, so narrowing it unit by unit loses nothing.
    EXPECT_EQ(UrlDecode({encoded.begin(), encoded.end()}), text);
  });
}

}  // namespace
}  // namespace fw::convert_util
