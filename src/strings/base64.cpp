/*
 * Encodes bytes as base64 and decodes them, behind several public interfaces. Encoding goes
 * through the file's own Encode, and decoding through DecodeDigits once the padding is cut off.
 * The decoders in qx and fw want a length that is a multiple of four, while the global
 * base64_decode also takes text with its padding missing. The wide versions work on the text's
 * bytes in the system's ANSI code page.
 */
#include "qxutil/strings/base64.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "qxutil/strings/encoder.h"
#include "qxutil/strings/utf_conversions.h"

namespace {

constexpr std::string_view kDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
constexpr size_t kGroupBytes = 3;
constexpr size_t kGroupDigits = 4;

// Table entries that are not the value of a digit.
constexpr uint8_t kNotADigit = 255;
constexpr uint8_t kWhiteSpace = 254;

// Has an entry for each byte value, so a lookup needs no range check.
constexpr auto kDigitValues = [] {
  std::array<uint8_t, 256> values;
  values.fill(kNotADigit);
  for (uint8_t value = 0; value < kDigits.size(); ++value) values[kDigits[value]] = value;
  return values;
}();

// Joins three bytes into 24 bits and cuts them into four digits of 6 bits: "Man" is 0x4D616E,
// which gives 19, 22, 5 and 46, or "TWFu".
void EncodeGroup(const char* bytes, char* digits) {
  // Where char is signed, a byte such as 0xFF would otherwise become -1 and its sign bits would
  // flood the other bytes.
  const auto byte = [bytes](int i) { return static_cast<uint8_t>(bytes[i]); };
  const uint32_t bits = byte(0) << 16 | byte(1) << 8 | byte(2);
  digits[0] = kDigits[bits >> 18];
  digits[1] = kDigits[bits >> 12 & 0x3F];
  digits[2] = kDigits[bits >> 6 & 0x3F];
  digits[3] = kDigits[bits & 0x3F];
}

bool DecodeGroup(const char* digits, char* bytes) {
  const auto value = [digits](int i) { return kDigitValues[static_cast<uint8_t>(digits[i])]; };
  // Digit values are below 64, and so is their OR. It can be 255 only if one of the four is
  // kNotADigit.
  if ((value(0) | value(1) | value(2) | value(3)) == kNotADigit) return false;
  const uint32_t bits = value(0) << 18 | value(1) << 12 | value(2) << 6 | value(3);
  bytes[0] = static_cast<char>(bits >> 16);
  bytes[1] = static_cast<char>(bits >> 8);
  bytes[2] = static_cast<char>(bits);
  return true;
}

std::string Encode(std::string_view bytes) {
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  std::string text((bytes.size() + kGroupBytes - 1) / kGroupBytes * kGroupDigits, '\0');
  char* out = text.data();
  for (; bytes.size() >= kGroupBytes; bytes.remove_prefix(kGroupBytes), out += kGroupDigits) {
    EncodeGroup(bytes.data(), out);
  }
  if (!bytes.empty()) {
    char last[kGroupBytes] = {};
    std::ranges::copy(bytes, last);
    EncodeGroup(last, out);
    // One leftover byte keeps two digits and gets "==", two keep three digits and get "=".
    std::fill(out + bytes.size() + 1, out + kGroupDigits, kPad);
  }
  return text;
}

// `digits` comes without its padding. Leaves `output` alone on failure.
bool DecodeDigits(std::string_view digits, std::string& output) {
  // Leftover digits count by the bytes they complete: 2 digits give 6 / 4 = 1 byte, 3 give 9 / 4 =
  // 2.
  const size_t size = digits.size() * kGroupBytes / kGroupDigits;
  // One group more than the result needs, because the last group is written as three whole bytes.
  // The resize below cuts the surplus off.
  std::string bytes(size + kGroupBytes, '\0');
  char* out = bytes.data();
  for (; digits.size() >= kGroupDigits; digits.remove_prefix(kGroupDigits), out += kGroupBytes) {
    if (!DecodeGroup(digits.data(), out)) return false;
  }
  char last[kGroupDigits];
  // Missing digits become 'A', whose value is zero. If no digits are left over, this decodes to
  // three zero bytes, all of them cut off again.
  std::ranges::fill(last, kDigits.front());
  std::ranges::copy(digits, last);
  if (!DecodeGroup(last, out)) return false;

  bytes.resize(size);
  output = std::move(bytes);
  return true;
}

// A '=' beyond max_pads stays in the text and makes the decoding fail, as it is no digit.
std::string_view WithoutPadding(std::string_view text, int max_pads) {
  for (int i = 0; i < max_pads && text.ends_with(kPad); ++i) text.remove_suffix(1);
  return text;
}

bool DecodeStrictly(std::string_view text, std::string& output) {
  return text.size() % kGroupDigits == 0 &&
         DecodeDigits(WithoutPadding(text, /*max_pads=*/2), output);
}

bool DecodeLeniently(std::string_view text, std::string& output) {
  return DecodeDigits(WithoutPadding(text, /*max_pads=*/3), output);
}

std::string_view ViewOf(const char* data, int length) {
  // A negative length counts as zero.
  return {data, static_cast<size_t>(std::max(length, 0))};
}

}  // namespace

namespace qx {

bool Base64Encode(StringPiece input, std::string* output) {
  *output = Encode(input);
  return true;
}

bool base64_encode(const char* data, int length, std::string& output) {
  output = Encode(ViewOf(data, length));
  return true;
}

std::string Base64Encode(const std::string& input) { return Encode(input); }

bool Base64Decode(StringPiece input, std::string* output) { return DecodeStrictly(input, *output); }

bool base64_decode(const char* text, int length, std::string& output) {
  return DecodeStrictly(ViewOf(text, length), output);
}

// Text that does not decode gives an empty string, the same as empty text does.
std::string Base64Decode(const std::string& input) {
  std::string bytes;
  DecodeStrictly(input, bytes);
  return bytes;
}

std::wstring Base64Encode(const std::wstring& input) {
  // wide2gbk stops at the first NUL, so nothing after it is encoded.
  return ASCIIToWide(Encode(QXEncoder::wide2gbk(input)));
}

std::wstring Base64Decode(const std::wstring& input) {
  return QXEncoder::gbk2wide(Base64Decode(QXEncoder::wide2gbk(input)));
}

}  // namespace qx

namespace fw::convert_util {

bool Base64Encode(const std::string& input, std::string& output) {
  return qx::Base64Encode(input, &output);
}

bool Base64Decode(const std::string& input, std::string& output) {
  return qx::Base64Decode(input, &output);
}

}  // namespace fw::convert_util

bool base64_encode(const char* data, int length, std::string& output) {
  return qx::base64_encode(data, length, output);
}

bool base64_decode(const char* text, int length, std::string& output) {
  return DecodeLeniently(ViewOf(text, length), output);
}

CBase64Coding::CBase64Coding() = default;
CBase64Coding::~CBase64Coding() = default;

// Differs from kDigitValues only in giving white space a mark of its own.
void CBase64Coding::m_InitializeDecoderTable() {
  std::ranges::copy(kDigitValues, decoder_table_);
  for (const unsigned char c : {'\t', '\n', '\r', ' '}) decoder_table_[c] = kWhiteSpace;
}

// "ab" gives "YWI=" as usual, but "abc" gives "YWJj=". Those five characters are refused by the
// strict decoders and taken by the lenient one.
int CBase64Coding::Encode(const std::string& source, std::string& destination) {
  // The "::" is needed: inside the class, a plain Encode would find only the members.
  destination = ::Encode(source);
  // The extra '=' is part of user folder names already on disk.
  if (!destination.ends_with(kPad)) destination += kPad;
  return 1;
}

int CBase64Coding::Encode(const std::string& source, std::wstring& destination) {
  std::string text;
  CBase64Coding::Encode(source, text);
  destination = qx::ASCIIToWide(text);
  return 1;
}
