#pragma once

// Cutting a text into pieces, and joining pieces again.
//
// The splitters keep the empty piece between two adjacent separators, and take an empty separator
// as one that never occurs. Otherwise they differ, and callers rely on it:
//
//                                          trims   ""     "a,"      `out` is
//   qx::SplitString (character)            yes     none   "a", ""   replaced
//   qx::SplitStringDontTrim                no      none   "a", ""   replaced
//   qx::SplitString (string)               no      none   "a"       appended to
//   qx::SplitStringUsingSubstr             yes     ""     "a", ""   replaced
//   fw::convert_util::Split (strings)      no      ""     "a", ""   appended to
//   fw::convert_util::Split (pointers)     no      none   "a"       appended to
//   fw::convert_util::splitWithStl         no      none   "a", ""   returned
//
// The tokenizers take a set of delimiters and never give an empty token.
//
// Narrow text is matched byte by byte. Character pointers must not be null. The text may be an
// element of the container that receives the pieces.

#include <cstddef>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "qxutil/base/export.h"
#include "qxutil/strings/string_piece.h"

namespace qx {

/// Cuts at every `c` and trims the pieces as TrimWhitespace() does; a blank text has no pieces.
/// `c` must be below 0x7F in narrow text and no surrogate in wide text.
QX_API void SplitString(const std::string& str, char c, std::vector<std::string>* out);
QX_API void SplitString(const std::wstring& str, wchar_t c, std::vector<std::wstring>* out);

/// As SplitString(), with the pieces left as they are. Narrow text must be UTF-8.
QX_API void SplitStringDontTrim(const std::string& str, char c, std::vector<std::string>* out);
QX_API void SplitStringDontTrim(const std::wstring& str, wchar_t c, std::vector<std::wstring>* out);

/// Appends the untrimmed pieces, without an empty last one, to `out` and returns its new size.
QX_API size_t SplitString(const std::string& text, const std::string& separator,
                          std::vector<std::string>& out);

/// Cuts at every `separator` and trims the pieces. There is always at least one.
QX_API void SplitStringUsingSubstr(const std::string& text, const std::string& separator,
                                   std::vector<std::string>* out);
QX_API void SplitStringUsingSubstr(const std::wstring& text, const std::wstring& separator,
                                   std::vector<std::wstring>* out);

/// Replaces `out` with the words of `text`. Only ASCII white space separates, in wide text too.
QX_API void SplitStringAlongWhitespace(const std::string& text, std::vector<std::string>* out);
QX_API void SplitStringAlongWhitespace(const std::wstring& text, std::vector<std::wstring>* out);

/// Cuts `line` at its first run of `delimiter` into `key` and one value, trimming neither.
/// False, with `values` empty, if there is no delimiter (`key` is empty too) or nothing after it.
QX_API bool SplitStringIntoKeyValues(const std::string& line, char delimiter, std::string* key,
                                     std::vector<std::string>* values);

/// Replaces `pairs` with the entries of a line such as "a=1, b=2". Entries are trimmed and empty
/// ones skipped. False if SplitStringIntoKeyValues() refuses any; such an entry is still listed,
/// with the key that function leaves and an empty value.
QX_API bool SplitStringIntoKeyValuePairs(const std::string& line, char key_value_delimiter,
                                         char pair_delimiter,
                                         std::vector<std::pair<std::string, std::string>>* pairs);

/// Replaces `tokens` with the runs of characters that are not among `delimiters` and returns their
/// number. Tokens that are pieces point into `text`.
QX_API size_t Tokenize(StringPiece text, StringPiece delimiters, std::vector<StringPiece>* tokens);
QX_API size_t Tokenize(const std::string& text, const std::string& delimiters,
                       std::vector<std::string>* tokens);
QX_API size_t Tokenize(const std::wstring& text, const std::wstring& delimiters,
                       std::vector<std::wstring>* tokens);

/// The tokens that Tokenize() finds, as a new list.
QX_API std::list<std::string> StringTokenize(const char* text, const char* delimiters);
QX_API std::list<std::wstring> StringTokenize(const wchar_t* text, const wchar_t* delimiters);

/// Tokenize() into a list or a vector.
QX_API int StringTokenize(const std::string& text, const std::string& delimiters,
                          std::list<std::string>& tokens);
QX_API int StringTokenize(const std::wstring& text, const std::wstring& delimiters,
                          std::list<std::wstring>& tokens);
QX_API int StringTokenize(const std::string& text, const std::string& delimiters,
                          std::vector<std::string>& tokens);
QX_API int StringTokenize(const std::wstring& text, const std::wstring& delimiters,
                          std::vector<std::wstring>& tokens);

/// The parts in order, empty ones included, with `separator` between neighbours.
QX_API std::string JoinString(const std::vector<std::string>& parts, const std::string& separator);
QX_API std::string JoinString(const std::vector<std::string>& parts, char separator);
QX_API std::wstring JoinString(const std::vector<std::wstring>& parts,
                               const std::wstring& separator);
QX_API std::wstring JoinString(const std::vector<std::wstring>& parts, wchar_t separator);

}  // namespace qx

namespace fw::string_util {

/// The same as qx::StringTokenize().
QX_API std::list<std::string> StringTokenize(const char* text, const char* delimiters);
QX_API std::list<std::wstring> StringTokenize(const wchar_t* text, const wchar_t* delimiters);
QX_API int StringTokenize(const std::string& text, const std::string& delimiters,
                          std::list<std::string>& tokens);
QX_API int StringTokenize(const std::wstring& text, const std::wstring& delimiters,
                          std::list<std::wstring>& tokens);

}  // namespace fw::string_util

namespace fw::convert_util {

/// Appends every piece, an empty last one included, to `out`.
QX_API void Split(std::string text, std::string separator, std::vector<std::string>& out);

/// Appends the pieces, without an empty last one, to `out` and returns its new size. Two literals
/// select this form, not the one above.
QX_API size_t Split(const char* text, const char* separator, std::vector<std::string>& out);
QX_API size_t Split(const wchar_t* text, const wchar_t* separator, std::vector<std::wstring>& out);

/// Every piece, an empty last one included; none for an empty text.
QX_API std::vector<std::string> splitWithStl(const std::string& text, const std::string& separator);

/// Stores piece number `index` (from 0) of the wide Split() in `field` and returns 1. Empties
/// `field` and returns 0 if there is no such piece.
QX_API int ExtractSubString(std::wstring& field, const wchar_t* text, const int& index,
                            const wchar_t* separator);

}  // namespace fw::convert_util
