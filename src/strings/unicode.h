#pragma once

// Reading and writing single code points: the library's only UTF-8 and UTF-16 codec.

#include <bit>
#include <cstddef>
#include <string_view>

namespace qx::detail {

/// What the readers return for a malformed sequence. It fails every validity test below.
inline constexpr char32_t kInvalidCodePoint = 0xFFFFFFFF;
inline constexpr char32_t kReplacementCharacter = 0xFFFD;
inline constexpr char32_t kFirstNonAscii = 0x80;
inline constexpr char32_t kFirstThreeByteCodePoint = 0x800;
inline constexpr char32_t kFirstSupplementary = 0x10000;
inline constexpr char32_t kMaxCodePoint = 0x10FFFF;
inline constexpr char32_t kFirstHighSurrogate = 0xD800;
inline constexpr char32_t kFirstLowSurrogate = 0xDC00;
inline constexpr char32_t kLastSurrogate = 0xDFFF;

/// The most units that one code point takes in either encoding.
inline constexpr size_t kMaxUnitsPerCodePoint = 4;

constexpr bool IsSurrogate(char32_t c) { return c >= kFirstHighSurrogate && c <= kLastSurrogate; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= kFirstLowSurrogate && c <= kLastSurrogate; }
constexpr bool IsHighSurrogate(char32_t c) { return IsSurrogate(c) && !IsLowSurrogate(c); }

constexpr char32_t CombineSurrogates(char32_t high, char32_t low) {
  return kFirstSupplementary + ((high - kFirstHighSurrogate) << 10) + (low - kFirstLowSurrogate);
}

/// True for what UTF-8 and UTF-16 can encode, non-characters included.
constexpr bool IsValidCodePoint(char32_t c) { return c <= kMaxCodePoint && !IsSurrogate(c); }

/// Like IsValidCodePoint, but false for the non-characters: U+FDD0 to U+FDEF and the last two code
/// points of every plane.
constexpr bool IsValidCharacter(char32_t c) {
  return IsValidCodePoint(c) && (c < 0xFDD0 || c > 0xFDEF) && (c & 0xFFFE) != 0xFFFE;
}

constexpr bool IsUTF8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

/// The length, 1 to 4, of the sequence that `byte` starts; 0 if it can start none.
constexpr size_t UTF8SequenceLength(unsigned char byte) {
  if (byte < kFirstNonAscii) return 1;
  const size_t ones = std::countl_one(byte);
  return ones >= 2 && ones <= kMaxUnitsPerCodePoint ? ones : 0;
}

/// Reads the code point at `pos`, which must be inside `text`, and moves `pos` past it.
///
/// A stray byte, a cut or overlong sequence, a surrogate and a value above U+10FFFF give
/// kInvalidCodePoint. `pos` then moves past the first byte and the continuation bytes that it
/// announced and that are there, so one bad sequence is one error and swallows no good character.
constexpr char32_t ReadUTF8CodePoint(std::string_view text, size_t& pos) {
  const unsigned char lead = text[pos++];
  if (lead < kFirstNonAscii) return lead;

  // Five- and six-byte forms are no longer UTF-8, but are still skipped as a whole.
  constexpr int kLongestObsoleteForm = 6;
  const int length = std::countl_one(lead);
  if (length == 1 || length > kLongestObsoleteForm) return kInvalidCodePoint;

  char32_t c = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (pos == text.size() || !IsUTF8Continuation(text[pos])) return kInvalidCodePoint;
    c = c << 6 | (text[pos++] & 0x3F);
  }
  const int shortest = c < kFirstNonAscii             ? 1
                       : c < kFirstThreeByteCodePoint ? 2
                       : c < kFirstSupplementary      ? 3
                                                      : 4;
  return length == shortest && IsValidCodePoint(c) ? c : kInvalidCodePoint;
}

/// Reads the code point at `pos`, which must be inside `text`, and moves `pos` past it. An unpaired
/// surrogate gives kInvalidCodePoint and takes one unit.
constexpr char32_t ReadUTF16CodePoint(std::wstring_view text, size_t& pos) {
  const char32_t unit = text[pos++];
  if (!IsSurrogate(unit)) return unit;
  if (!IsHighSurrogate(unit) || pos == text.size() || !IsLowSurrogate(text[pos])) {
    return kInvalidCodePoint;
  }
  return CombineSurrogates(unit, text[pos++]);
}

/// Writes the valid code point `c` to `out`, a pointer or a std::back_inserter, and returns the
/// position after it.
template <class Output>
constexpr Output WriteUTF8CodePoint(char32_t c, Output out) {
  const auto continuation = [c](int shift) {
    return static_cast<char>(0x80 | (c >> shift & 0x3F));
  };
  if (c < kFirstNonAscii) {
    *out++ = static_cast<char>(c);
    return out;
  }
  if (c < kFirstThreeByteCodePoint) {
    *out++ = static_cast<char>(0xC0 | c >> 6);
  } else if (c < kFirstSupplementary) {
    *out++ = static_cast<char>(0xE0 | c >> 12);
    *out++ = continuation(6);
  } else {
    *out++ = static_cast<char>(0xF0 | c >> 18);
    *out++ = continuation(12);
    *out++ = continuation(6);
  }
  *out++ = continuation(0);
  return out;
}

/// The UTF-16 twin of WriteUTF8CodePoint.
template <class Output>
constexpr Output WriteUTF16CodePoint(char32_t c, Output out) {
  if (c < kFirstSupplementary) {
    *out++ = static_cast<wchar_t>(c);
  } else {
    *out++ = static_cast<wchar_t>(kFirstHighSurrogate + ((c - kFirstSupplementary) >> 10));
    *out++ = static_cast<wchar_t>(kFirstLowSurrogate + (c & 0x3FF));
  }
  return out;
}

}  // namespace qx::detail
