/*
 * Makes keys whose byte order is the order of items, so that a new item can go before, after or
 * between others without changing theirs. A key is a prefix, possibly empty, followed by a suffix.
 * Before(), After() and Between() expand the neighbours' keys, get a prefix that fits, append the
 * suffix and build a new position from the result. Positions hold and compare the compressed key
 * only, so compression must keep the order of the keys.
 */
#include "qxutil/db/unique_position.h"

#include <climits>
#include <stdexcept>

#include "base/byte_writer.h"
#include "db/position_compression.h"
#include "db/position_prefixes.h"
#include "qxutil/strings/base64.h"
#include "strings/hex_codec.h"

using qx::detail::ExpandPositionKey;
using qx::detail::PositionKeyLength;

namespace {

// Flipping it puts negative numbers before the others in the order of bytes.
constexpr uint64_t kSignBit = uint64_t{1} << 63;

// The key's suffix, or nothing if it is too short to have one.
std::string SuffixOf(const std::string& compressed) {
  const size_t length = PositionKeyLength(compressed);
  // Without this test the unsigned subtraction below would wrap around.
  if (length < UniquePosition::kSuffixLength) return {};
  return ExpandPositionKey(compressed, length - UniquePosition::kSuffixLength);
}

std::string FromBase64OrEmpty(const std::string& text) {
  std::string bytes;
  // The decoder takes its length as an int; a longer text is not decoded and gives empty bytes.
  if (text.size() <= INT_MAX) ::base64_decode(text.data(), static_cast<int>(text.size()), bytes);
  return bytes;
}

std::string Hex(const std::string& bytes) {
  return qx::detail::EncodeHex(bytes.data(), bytes.size(), qx::detail::HexCase::kUpper);
}

}  // namespace

const size_t UniquePosition::kSuffixLength;
const size_t UniquePosition::kCompressBytesThreshold;

UniquePosition::UniquePosition() = default;

UniquePosition::UniquePosition(const std::string& key)
    : compressed_(qx::detail::CompressPositionKey(key)), valid_(IsValidBytes(key)) {}

// Expanding the suffix is enough to judge the key, since IsValidBytes() looks only at the length
// and the last byte. compressed_ must be declared before valid_, which is computed from it.
UniquePosition::UniquePosition(const std::string& stored, bool base64)
    : compressed_(base64 ? FromBase64OrEmpty(stored) : stored),
      valid_(IsValidBytes(SuffixOf(compressed_))) {}

UniquePosition::UniquePosition(const UniquePosition& other) = default;
UniquePosition::UniquePosition(UniquePosition&& other) noexcept = default;
UniquePosition& UniquePosition::operator=(const UniquePosition& other) = default;
UniquePosition& UniquePosition::operator=(UniquePosition&& other) noexcept = default;

UniquePosition UniquePosition::CreateInvalid() { return {}; }

UniquePosition UniquePosition::InitialPosition(const std::string& suffix) {
  return UniquePosition(suffix);
}

// PrefixBelow is given the suffix too, because the order depends on both parts together.
UniquePosition UniquePosition::Before(const UniquePosition& position, const std::string& suffix) {
  const std::string key = ExpandPositionKey(position.compressed_);
  return UniquePosition(qx::detail::PrefixBelow(key, suffix) + suffix);
}

UniquePosition UniquePosition::After(const UniquePosition& position, const std::string& suffix) {
  const std::string key = ExpandPositionKey(position.compressed_);
  return UniquePosition(qx::detail::PrefixAbove(key, suffix) + suffix);
}

UniquePosition UniquePosition::Between(const UniquePosition& before, const UniquePosition& after,
                                       const std::string& suffix) {
  const std::string low = ExpandPositionKey(before.compressed_);
  const std::string high = ExpandPositionKey(after.compressed_);
  return UniquePosition(qx::detail::PrefixBetween(low, high, suffix) + suffix);
}

// Flipping the sign bit makes 5 start with the bytes 80 00 .. 05 and -1 with 7F FF .. FF, so -1
// sorts first. Nothing of this object is read.
UniquePosition UniquePosition::FromInt64(int64_t value, const std::string& suffix) const {
  const auto prefix = qx::detail::BigEndianBytes(static_cast<uint64_t>(value) ^ kSignBit);
  return UniquePosition(std::string(prefix.data(), prefix.size()) + suffix);
}

// Undoes FromInt64() from the first eight bytes of the key, so the number means something only for
// keys made there.
int64_t UniquePosition::ToInt64() const {
  uint64_t bits = 0;
  // As a signed char, a byte from 0x80 up would be sign-extended and overwrite the bits gathered
  // so far.
  for (const unsigned char byte : ExpandPositionKey(compressed_, 0, sizeof bits)) {
    bits = bits << CHAR_BIT | byte;
  }
  return static_cast<int64_t>(bits ^ kSignBit);
}

bool UniquePosition::IsValid() const { return valid_; }

// Two invalid positions are equal whatever bytes they hold.
bool UniquePosition::Equals(const UniquePosition& other) const {
  return (!valid_ && !other.valid_) || compressed_ == other.compressed_;
}

bool UniquePosition::LessThan(const UniquePosition& other) const {
  // std::string compares its bytes as unsigned, which the flipped sign bit relies on.
  return compressed_ < other.compressed_;
}

// The result can be read back by the constructor that takes the same flag.
std::string UniquePosition::getCompressValue(bool base64) const {
  return base64 ? qx::Base64Encode(compressed_) : compressed_;
}

std::string UniquePosition::ToDebugString() const {
  const std::string key = Hex(ExpandPositionKey(compressed_));
  if (key.empty()) return "INVALID[]";
  return (valid_ ? key : "INVALID[" + key + "]") + ", compressed: " + Hex(compressed_);
}

std::string UniquePosition::GetSuffixForTest() const {
  std::string suffix = SuffixOf(compressed_);
  if (suffix.empty()) throw std::out_of_range("The position's key is shorter than a suffix");
  return suffix;
}

// A last byte of zero is refused because it leaves no room below: no string sorts between "a" and
// "a\0".
bool UniquePosition::IsValidBytes(const std::string& key) {
  return key.size() >= kSuffixLength && key.back() != '\0';
}

// Looks at the length alone; the last byte is judged once the key is built.
bool UniquePosition::IsValidSuffix(const std::string& suffix) {
  return suffix.size() == kSuffixLength;
}
