#include "identity/disk_replies.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/ascii.h"
#include "base/byte_reader.h"
#include "qxutil/base/windows.h"
#include "strings/hex_codec.h"
#include "strings/view.h"

// After <windows.h>, which it needs.
#include <winioctl.h>

namespace qx::detail {
namespace {

constexpr size_t kMaxDescriptorSerial = 999;

// A text in IDENTIFY data, measured in 16-bit words.
struct Field {
  size_t first_word;
  size_t words;
};
constexpr Field kSerialField = {10, 10};
constexpr Field kModelField = {27, 20};

bool IsPrintable(char c) { return c >= ' ' && c <= '~'; }

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != text.npos; }

// What `text` stands for if it is hexadecimal, where white space counts as a zero digit.
std::optional<std::string> DecodeHexSerial(std::string_view text) {
  std::string digits(text.substr(0, 2 * kMaxDescriptorSerial));
  std::ranges::replace_if(digits, IsAsciiWhitespace, '0');
  if (std::ranges::any_of(digits, [](char c) { return HexDigitValue(c) < 0; })) return std::nullopt;

  const std::string bytes = DecodeHex(digits);
  if (std::ranges::any_of(bytes, [](char c) { return c != 0 && !IsPrintable(c); })) {
    return std::nullopt;
  }
  return std::string(UntilNul(bytes));
}

std::string PlainSerial(std::string_view text) {
  text = text.substr(0, kMaxDescriptorSerial);
  return std::string(std::ranges::all_of(text, IsPrintable) ? text : "");
}

ByteReader ReaderAt(std::string_view data, Field field) {
  ByteReader reader(data);
  reader.Seek(field.first_word * sizeof(uint16_t));
  return reader;
}

std::string ReadField(std::string_view data, Field field) {
  ByteReader reader = ReaderAt(data, field);
  std::string text;
  for (size_t i = 0; i < field.words; ++i) {
    const auto word = reader.ReadLittleEndian<uint16_t>();
    text += {static_cast<char>(word >> 8), static_cast<char>(word)};
  }
  text.resize(UntilNul(text).size());
  std::erase(text, ' ');
  while (text.size() > 1 && IsAsciiWhitespace(text.back())) text.pop_back();
  return text;
}

// Reads the text as a decimal number in which letters are the digits 10 to 35. Overflow wraps.
int64_t SerialAsNumber(std::string_view serial) {
  if (serial.empty() || !IsAscii(serial.front())) return 0;
  constexpr std::string_view kSkippedPrefix = "WD-W";
  if (serial.starts_with(kSkippedPrefix)) {
    serial.remove_prefix(std::min(kSkippedPrefix.size() + 1, serial.size()));
  }

  uint64_t number = 0;
  for (const char c : serial) {
    if (c == '-') continue;
    number *= 10;
    if (IsAsciiDigit(c)) number += c - '0';
    if (IsAsciiAlpha(c)) number += ToAsciiUpper(c) - 'A' + 10;
  }
  return static_cast<int64_t>(number);
}

int MakerNumber(std::string_view model) {
  static constexpr struct {
    std::string_view mark;
    int number;
  } kMakers[] = {{"IBM-", 3}, {"MAXTOR", 4}, {"Maxtor", 4}, {"WDC ", 5}};
  constexpr int kOtherMaker = 6;

  for (const auto& maker : kMakers) {
    if (Contains(model, maker.mark)) return maker.number;
  }
  return kOtherMaker;
}

}  // namespace

std::string ReadDescriptorSerial(std::string_view reply) {
  ByteReader reader(reply);
  reader.Seek(offsetof(STORAGE_DEVICE_DESCRIPTOR, SerialNumberOffset));
  const auto offset = reader.ReadLittleEndian<uint32_t>();
  if (offset == 0 || !reader.Seek(offset)) return {};

  const std::string_view text = UntilNul(reader.ReadText(reader.remaining()));
  std::string serial = DecodeHexSerial(text).value_or(PlainSerial(text));
  std::erase(serial, ' ');
  return serial;
}

DriveIdentity ReadIdentifyData(std::string_view data) {
  return {ReadField(data, kSerialField), ReadField(data, kModelField)};
}

bool HasModel(std::string_view data) { return ReaderAt(data, kModelField).ReadByte() != 0; }

bool LooksLikeSerial(std::string_view serial) {
  constexpr size_t kTwentieth = 19;
  const auto is_alphanumeric_at = [&](size_t i) {
    return i < serial.size() && IsAsciiAlphanumeric(serial[i]);
  };
  return is_alphanumeric_at(0) || is_alphanumeric_at(kTwentieth);
}

bool IsPlaceholderSerial(std::string_view serial) { return Contains(serial, "00000000"); }

long ComputeMachineId(std::string_view serial, std::string_view model) {
  constexpr long kIdsPerMaker = 100'000'000;
  return MakerNumber(model) * kIdsPerMaker + SerialAsNumber(serial) % kIdsPerMaker;
}

}  // namespace qx::detail
