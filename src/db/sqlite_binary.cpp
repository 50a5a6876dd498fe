#include "qxutil/db/sqlite_binary.h"

#include <array>
#include <climits>
#include <cstdint>
#include <new>
#include <string_view>
#include <utility>

#include "db/sqlite_errors.h"

// The text is an offset, then each byte less that offset. A difference that is reserved becomes
// kEscape and its place, from 1, in kReserved. Databases hold such texts and compare them, so even
// the choice of the offset is fixed.

namespace {

constexpr char kEscape = 1;
constexpr char kQuote = '\'';
constexpr std::string_view kReserved("\0\1'", 3);
constexpr char kTextOfNothing[] = "x";
constexpr int kByteValues = 256;

[[noreturn]] void RaiseNoMemory() {
  qx::detail::RaiseSqlite(QXSQLITE_ERROR, "Cannot allocate memory");
}

// Room for the text of any `length` bytes. Each byte is escaped under 3 of the 254 offsets, so the
// best offset escapes no more than 3 bytes in 254.
int64_t TextCapacity(int64_t length) {
  if (length < 0) RaiseNoMemory();
  return 3 + 257 * length / 254;
}

std::string CopyWithCapacity(std::string_view content, int64_t capacity) {
  if (capacity > INT_MAX) RaiseNoMemory();
  std::string block;
  try {
    block.reserve(capacity);
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  block.assign(content);
  return block;
}

// The lowest of the offsets that need the fewest escapes.
char BestOffset(std::string_view bytes) {
  std::array<size_t, kByteValues> occurrences = {};
  for (const unsigned char byte : bytes) ++occurrences[byte];

  int best = 0;
  size_t fewest = SIZE_MAX;
  for (int offset = 1; offset < kByteValues && fewest > 0; ++offset) {
    if (offset == kQuote) continue;
    size_t escapes = 0;
    for (const char reserved : kReserved) escapes += occurrences[(offset + reserved) % kByteValues];
    if (escapes < fewest) {
      best = offset;
      fewest = escapes;
    }
  }
  return static_cast<char>(best);
}

std::string Encode(std::string_view bytes) {
  if (bytes.empty()) return kTextOfNothing;
  const char offset = BestOffset(bytes);
  std::string text = CopyWithCapacity({&offset, 1}, TextCapacity(bytes.size()));
  for (const char byte : bytes) {
    const auto difference = static_cast<char>(byte - offset);
    if (difference == '\0' || difference == kEscape || difference == kQuote) {
      text += kEscape;
      text += static_cast<char>(kReserved.find(difference) + 1);
    } else {
      text += difference;
    }
  }
  return text;
}

bool IsWellFormed(const std::string& text) {
  for (size_t at = text.find(kEscape, 1); at != text.npos; at = text.find(kEscape, at + 2)) {
    // After a final escape this reads the terminator, which is no place.
    const char place = text[at + 1];
    if (place < 1 || std::cmp_greater(int{place}, kReserved.size())) return false;
  }
  return !text.empty();
}

void DecodeInPlace(std::string& text) {
  const char offset = text[0];
  size_t length = 0;
  for (size_t at = 1; at < text.size(); ++at) {
    const char difference = text[at] == kEscape ? kReserved[text[++at] - 1] : text[at];
    text[length++] = static_cast<char>(difference + offset);
  }
  text.resize(length);
}

unsigned char* BytesOf(std::string& content) {
  return reinterpret_cast<unsigned char*>(content.data());
}

}  // namespace

SQLite3Binary::SQLite3Binary() = default;
SQLite3Binary::SQLite3Binary(const SQLite3Binary& other) = default;
SQLite3Binary& SQLite3Binary::operator=(const SQLite3Binary& other) = default;
SQLite3Binary::~SQLite3Binary() = default;

unsigned char* SQLite3Binary::allocBuffer(int length) {
  clear();
  content_ = CopyWithCapacity({}, TextCapacity(length));
  content_.resize(length);
  return BytesOf(content_);
}

void SQLite3Binary::setBinary(const unsigned char* bytes, int length) try {
  const int64_t capacity = TextCapacity(length);
  content_ =
      CopyWithCapacity(std::string_view(reinterpret_cast<const char*>(bytes), length), capacity);
  encoded_ = false;
} catch (const SQLite3Exception&) {
  clear();
  throw;
}

void SQLite3Binary::setEncoded(const unsigned char* text) try {
  const std::string_view view = text ? reinterpret_cast<const char*>(text) : "";
  content_ = CopyWithCapacity(view, view.size());
  encoded_ = true;
} catch (const SQLite3Exception&) {
  clear();
  throw;
}

const unsigned char* SQLite3Binary::getBinary() {
  if (encoded_) {
    if (!IsWellFormed(content_)) qx::detail::RaiseSqlite(QXSQLITE_ERROR, "Cannot decode binary");
    DecodeInPlace(content_);
    encoded_ = false;
  }
  return BytesOf(content_);
}

int SQLite3Binary::getBinaryLength() {
  getBinary();
  return static_cast<int>(content_.size());
}

const unsigned char* SQLite3Binary::getEncoded() {
  if (!encoded_) {
    const std::string text = Encode(content_);
    // Copied, so that the block stays where it is if it has the room.
    content_.assign(text);
    encoded_ = true;
  }
  return BytesOf(content_);
}

void SQLite3Binary::clear() {
  content_.clear();
  content_.shrink_to_fit();
  encoded_ = false;
}
