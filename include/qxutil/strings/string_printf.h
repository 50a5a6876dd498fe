#pragma once

// printf-style formatting into strings.
//
// As everywhere on Windows, "%s" takes a string of the format's own width and "%S" one of the other
// width. The result is the whole text or nothing: if formatting fails, or the text would have
// 0x2000000 characters or more, it silently counts as empty. Arguments may point into `dst`.
//
// A narrow "%S" converts by the C run-time's locale, and in the default one Chinese text fails:
// convert it first.

#include <cstdarg>
#include <cstddef>
#include <string>

#include "qxutil/base/export.h"

/// Has the compiler check a narrow format. Parameters count from 1; `first_argument` is 0 for a
/// va_list.
#define QX_PRINTF_FORMAT(format_index, first_argument) \
  __attribute__((format(gnu_printf, format_index, first_argument)))

namespace qx {

/// Writes at most `size` - 1 characters and a terminator, or nothing if `size` is 0. Returns the
/// length of the whole text even if it was cut, or -1 if formatting fails.
QX_API int vsnprintfT(char* buffer, size_t size, const char* format, va_list arguments)
    QX_PRINTF_FORMAT(3, 0);

/// As the narrow form, except that a text that was cut gives -1 too.
QX_API int vsnprintfT(wchar_t* buffer, size_t size, const wchar_t* format, va_list arguments);

/// The formatted text as a new string.
QX_API std::string StringPrintf(const char* format, ...) QX_PRINTF_FORMAT(1, 2);
QX_API std::wstring StringPrintf(const wchar_t* format, ...);
QX_API std::string StringPrintV(const char* format, va_list arguments) QX_PRINTF_FORMAT(1, 0);

/// Replaces `dst` with the formatted text and returns it.
QX_API const std::string& SStringPrintf(std::string* dst, const char* format, ...)
    QX_PRINTF_FORMAT(2, 3);
QX_API const std::wstring& SStringPrintf(std::wstring* dst, const wchar_t* format, ...);
QX_API const std::string& StringPrintf(std::string& dst, const char* format, ...)
    QX_PRINTF_FORMAT(2, 3);
QX_API const std::wstring& StringPrintf(std::wstring& dst, const wchar_t* format, ...);

/// Replaces `dst` with the formatted text.
QX_API void StringPrintfV(std::string& dst, const char* format, va_list arguments)
    QX_PRINTF_FORMAT(2, 0);
QX_API void StringPrintfV(std::wstring& dst, const wchar_t* format, va_list arguments);

/// Appends the formatted text to `dst`.
QX_API void StringAppendF(std::string* dst, const char* format, ...) QX_PRINTF_FORMAT(2, 3);
QX_API void StringAppendF(std::wstring* dst, const wchar_t* format, ...);
QX_API void StringAppendF(std::string& dst, const char* format, ...) QX_PRINTF_FORMAT(2, 3);
QX_API void StringAppendF(std::wstring& dst, const wchar_t* format, ...);
QX_API void StringAppendV(std::string* dst, const char* format, va_list arguments)
    QX_PRINTF_FORMAT(2, 0);
QX_API void StringAppendV(std::wstring* dst, const wchar_t* format, va_list arguments);
QX_API void StringAppendV(std::string& dst, const char* format, va_list arguments)
    QX_PRINTF_FORMAT(2, 0);
QX_API void StringAppendV(std::wstring& dst, const wchar_t* format, va_list arguments);

}  // namespace qx

namespace fw::string_util {

/// The same as their namesakes in `qx`.
QX_API std::string StringPrintf(const char* format, ...) QX_PRINTF_FORMAT(1, 2);
QX_API std::wstring StringPrintf(const wchar_t* format, ...);
QX_API const std::string& StringPrintf(std::string& dst, const char* format, ...)
    QX_PRINTF_FORMAT(2, 3);
QX_API const std::wstring& StringPrintf(std::wstring& dst, const wchar_t* format, ...);
QX_API void StringPrintfV(std::string& dst, const char* format, va_list arguments)
    QX_PRINTF_FORMAT(2, 0);
QX_API void StringPrintfV(std::wstring& dst, const wchar_t* format, va_list arguments);
QX_API void StringAppendF(std::string& dst, const char* format, ...) QX_PRINTF_FORMAT(2, 3);
QX_API void StringAppendF(std::wstring& dst, const wchar_t* format, ...);
QX_API void StringAppendV(std::string& dst, const char* format, va_list arguments)
    QX_PRINTF_FORMAT(2, 0);
QX_API void StringAppendV(std::wstring& dst, const wchar_t* format, va_list arguments);

}  // namespace fw::string_util
