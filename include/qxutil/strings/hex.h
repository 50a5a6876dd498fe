#pragma once

// Bytes as hexadecimal text: two digits a byte, high half first. Every reader takes both cases;
// they differ in how they answer bad input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "qxutil/base/export.h"

namespace qx {

/// Upper-case digits: "00AB".
QX_API std::string HexEncode(const void* bytes, size_t size);

/// Lower-case digits: "00ab". The last form replaces the contents of `out`.
QX_API std::string BinaryToHexString(const std::string& data);
QX_API std::string BinaryToHexString(const void* data, size_t length);
QX_API void BinaryToHexString(const void* data, size_t length, std::string& out);

/// Decodes `input` into `output`, which must be empty. False if `input` is empty, has an odd length
/// or holds something other than digits; in the last case the bytes before the bad pair are kept.
QX_API bool HexStringToBytes(const std::string& input, std::vector<uint8_t>* output);

/// Decodes up to the first bad pair or an odd last character, and reports neither. The second form
/// replaces the contents of `out` and returns its size.
QX_API std::string HexStringToBinary(const std::string& hex);
QX_API int HexStringToBinary(const char* hex, size_t length, std::string& out);

/// The value of one digit, 0 to 15, or -1 (0xFF) for any other character.
QX_API char HexCharToInt8(char c);

}  // namespace qx

namespace fw::string_util {

/// The same as the `qx` functions.
QX_API std::string BinaryToHexString(const std::string& data);
QX_API std::string BinaryToHexString(const void* data, size_t length);
QX_API void BinaryToHexString(const void* data, size_t length, std::string& out);
QX_API std::string HexStringToBinary(const std::string& hex);
QX_API int HexStringToBinary(const char* hex, size_t length, std::string& out);
QX_API char HexCharToInt8(char c);

}  // namespace fw::string_util

namespace fw::convert_util {

/// Decodes the `count` digits at `hex` into `out` and returns count / 2. A null `out` only asks for
/// that size. Returns 0 if `hex` is null or empty, `count` is odd, or a pair is bad; the bytes
/// before a bad pair are written.
QX_API int asc2hex(unsigned char* out, const char* hex, unsigned int count);

/// Writes the `count` bytes at `data` as upper-case digits and a NUL: `out` must have room for
/// 2 * count + 1 characters.
QX_API void hex2asc(char* out, unsigned char* data, int count);

}  // namespace fw::convert_util
