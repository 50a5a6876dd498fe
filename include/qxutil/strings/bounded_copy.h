#pragma once

// Copying as much of a text as fits in a given size.

#include <cstddef>
#include <string>

#include "qxutil/base/export.h"

namespace qx {

/// Copies at most `dst_size` - 1 characters and a terminator, or nothing if `dst_size` is 0.
/// Returns the length of `src`, so the copy was cut if the result is `dst_size` or more.
QX_API size_t strlcpy(char* dst, const char* src, size_t dst_size);
QX_API size_t wcslcpy(wchar_t* dst, const wchar_t* src, size_t dst_size);

/// Copies `src_len` bytes of double-byte text, or as many whole characters as fit, and a
/// terminator; a byte of 0x80 or above opens a two-byte character. A negative `src_len` counts as
/// 0. Does nothing if a pointer is null or `dst_size` is below 1.
QX_API void McpyStr_s(char* dst, const int& dst_size, const char* src, const int& src_len);

/// As the narrow form, counting UTF-16 units; a cut may fall inside a surrogate pair.
QX_API void McpyStr_s(wchar_t* dst, int dst_size, const wchar_t* src, int src_len);

/// Stores in `output`, which may be `input` itself, the longest start of `input` that has at most
/// `byte_size` bytes and ends in a character that IsStringUTF8() accepts. Damage before that
/// character stays, and an input shorter than `byte_size` is copied without a look.
QX_API void TruncateUTF8ToByteSize(const std::string& input, size_t byte_size, std::string* output);

}  // namespace qx

namespace fw::convert_util {

/// The same as the narrow qx::McpyStr_s().
QX_API void McpyStr_s(char* dst, const int& dst_size, const char* src, const int& src_len);

}  // namespace fw::convert_util
