#pragma once

// A field is a head and a body. The head is one byte, with the tag in its high four bits and the
// type in its low four; if the high bits are all set, the tag follows in a byte of its own. Numbers
// are big-endian, and a "count" is itself an integer field with tag 0.

#include <cstddef>
#include <cstdint>

namespace qx::detail::wire {

enum Type : uint8_t {
  kInt8 = 0,
  kInt16 = 1,
  kInt32 = 2,
  kInt64 = 3,
  kFixed4 = 4,       // Four bytes.
  kFixed8 = 5,       // Eight bytes.
  kShortString = 6,  // A length of one byte, and the bytes.
  kLongString = 7,   // A length of four bytes, and the bytes.
  kMap = 8,          // A count, and twice as many fields.
  kList = 9,         // A count, and as many fields.
  kStructBegin = 10,
  kStructEnd = 11,
  kZero = 12,    // The integer 0, with no body.
  kBytes = 13,   // A head of type kInt8, a count, and the bytes.
  kPacked = 14,  // A byte whose low four bits give a length, and the bytes.
};

inline constexpr int kTagShift = 4;
inline constexpr uint8_t kLowBits = 0x0F;
inline constexpr uint8_t kTagFollows = 15;

/// The tag of counts and of a list's elements.
inline constexpr uint8_t kInnerTag = 0;

inline constexpr size_t kMaxStringLength = 100 * 1024 * 1024;

}  // namespace qx::detail::wire
