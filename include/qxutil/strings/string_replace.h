#pragma once

// Replacing and removing parts of a text.
//
// Replacing runs from left to right and never searches what it inserted: "aa" by "x" in "aaa" gives
// "xa". Removing also takes out what a removal brings together: "aabb" without "ab" is empty. An
// empty search text changes nothing.
//
// Narrow text is matched byte by byte. Character pointers must not be null.

#include <cstddef>
#include <string>

#include "qxutil/base/export.h"

namespace qx {

/// Replaces every `from` in `text` by `to` and returns how many there were.
QX_API size_t StringReplaceAllInPlace(std::string& text, const std::string& from,
                                      const std::string& to);
QX_API size_t StringReplaceAllInPlace(std::wstring& text, const std::wstring& from,
                                      const std::wstring& to);

/// A copy of `text` with every `from` replaced by `to`.
///
/// Beware: if the third argument is a non-const string variable, the compiler silently picks the
/// overload below, which changes that variable. Pass `std::as_const(to)`.
QX_API std::string StringReplaceAll(const std::string& text, const std::string& from,
                                    const std::string& to);
QX_API std::wstring StringReplaceAll(const std::wstring& text, const std::wstring& from,
                                     const std::wstring& to);

/// StringReplaceAllInPlace() with the text as the last argument.
QX_API size_t StringReplaceAll(const std::string& from, const std::string& to, std::string& text);
QX_API size_t StringReplaceAll(const std::wstring& from, const std::wstring& to,
                               std::wstring& text);

/// A copy of `text` from which `part`, read up to its first zero, is removed until none is left.
QX_API std::string WipeOff(const char* text, const char* part);
QX_API std::wstring WipeOff(const std::wstring& text, const std::wstring& part);

/// A copy without carriage returns and line feeds.
QX_API std::string WipeOffRN(const char* text);
QX_API std::wstring WipeOffRN(const wchar_t* text);

/// Removes every `c` from `text`.
QX_API void EraseStringChar(std::string& text, char c);
QX_API void EraseStringChar(std::wstring& text, wchar_t c);

}  // namespace qx

namespace fw::string_util {

/// Replaces every `from` in `text` by `to` and returns how many there were.
QX_API size_t StringReplaceAll(const std::string& from, const std::string& to, std::string& text);
QX_API size_t StringReplaceAll(const std::wstring& from, const std::wstring& to,
                               std::wstring& text);

/// Removes every `c` from `text`.
QX_API void Remove(std::string& text, const char& c);
QX_API void Remove(std::wstring& text, const wchar_t& c);

/// Removes `part` from `text` until none is left.
QX_API void Remove(std::string& text, const std::string& part);
QX_API void Remove(std::wstring& text, const std::wstring& part);

}  // namespace fw::string_util

namespace fw::convert_util {

/// A copy of `text` with every `from` replaced by `to`.
QX_API std::string Relpace(const char* text, const char* from, const char* to);
QX_API std::wstring Relpace(const wchar_t* text, const wchar_t* from, const wchar_t* to);

/// Replaces every `from` in `text` by `to`.
QX_API void ReplaceAllSubSring(std::wstring& text, const std::wstring& from,
                               const std::wstring& to);

/// A copy of `text` from which `part` is removed until none is left.
QX_API std::string WipeOff(const char* text, const char* part);
QX_API std::wstring WipeOff(const wchar_t* text, const wchar_t* part);

/// A copy without carriage returns and line feeds.
QX_API std::string WipeOffRN(const char* text);
QX_API std::wstring WipeOffRN(const wchar_t* text);

/// A copy without U+0020; other white space stays.
QX_API std::wstring MoveSpace(const wchar_t* text);

/// Code page 936 text, up to its first zero, without line breaks and the characters ! # < > { }.
/// This is no HTML escaper: ampersands and quotes pass.
QX_API std::string DoFomartToHtml(const std::string& text);

}  // namespace fw::convert_util
