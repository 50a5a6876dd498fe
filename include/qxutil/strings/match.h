#pragma once

// Comparing texts and finding one in another. Ignoring case folds only 'A' to 'Z', whatever the
// locale. Narrow text is matched byte by byte. Character pointers must not be null.

#include <string>

#include "qxutil/base/export.h"
#include "qxutil/strings/string_piece.h"

namespace qx {

/// True if the text, lowered, is `lower_case`, which must be ASCII without capitals.
QX_API bool LowerCaseEqualsASCII(const std::string& text, const char* lower_case);
QX_API bool LowerCaseEqualsASCII(const std::wstring& text, const char* lower_case);
QX_API bool LowerCaseEqualsASCII(const char* begin, const char* end, const char* lower_case);
QX_API bool LowerCaseEqualsASCII(const wchar_t* begin, const wchar_t* end, const char* lower_case);
QX_API bool LowerCaseEqualsASCII(std::string::const_iterator begin, std::string::const_iterator end,
                                 const char* lower_case);
QX_API bool LowerCaseEqualsASCII(std::wstring::const_iterator begin,
                                 std::wstring::const_iterator end, const char* lower_case);

/// True if both hold the same ASCII text. A byte of 0x80 or above matches nothing.
QX_API bool EqualsASCII(const std::wstring& text, StringPiece ascii);

/// True if the texts differ at most in case.
QX_API bool NoCaseEqual(const std::string& a, const std::string& b);
QX_API bool NoCaseEqual(const std::wstring& a, const std::wstring& b);

/// True if `text` begins with `search`, as every text does with the empty one.
QX_API bool StartsWith(const std::wstring& text, const std::wstring& search, bool case_sensitive);

/// The narrow StartsWith(). When case is ignored, the comparison stops at a zero byte.
QX_API bool StartsWithASCII(const std::string& text, const std::string& search,
                            bool case_sensitive);

/// True if `text` ends with `search`, as every text does with the empty one.
QX_API bool EndsWith(const std::string& text, const std::string& search, bool case_sensitive);
QX_API bool EndsWith(const std::wstring& text, const std::wstring& search, bool case_sensitive);

/// True if `part` occurs in `text`; an empty part always does.
QX_API bool StringFind(const std::string& text, const std::string& part);
QX_API bool StringFind(const std::wstring& text, const std::wstring& part);

/// Stores what lies between the first `begin_mark` and the next `end_mark` after it in `out` and
/// returns 1: "a=1;b=2;" with "b=" and ";" gives "2". Returns 0 and leaves `out` alone if a mark is
/// missing, if `begin_mark` is empty and the text starts with `end_mark`, or if memory runs out.
QX_API int GetMiddleString(const char* text, const char* begin_mark, const char* end_mark,
                           std::string& out);

}  // namespace qx

namespace fw::string_util {

/// The same as qx::StringFind().
QX_API bool StringFind(const std::string& text, const std::string& part);
QX_API bool StringFind(const std::wstring& text, const std::wstring& part);

}  // namespace fw::string_util

namespace fw::convert_util {

/// The same as qx::GetMiddleString().
QX_API int GetMiddleString(const char* text, const char* begin_mark, const char* end_mark,
                           std::string& out);

}  // namespace fw::convert_util
