#pragma once

// Escaping a single string for use in JSON.

#include <string>

#include "qxutil/base/export.h"
#include "qxutil/strings/string_piece.h"

namespace qx {

/// Appends `text` to `*output`, using \b, \t, \n, \f, \r, \" and \\ where they apply, and \uXXXX
/// for every other unit outside printable ASCII. '<' and '>' are escaped too, so the result is safe
/// inside an HTML script.
///
/// The narrow form takes each BYTE for a character: give it ASCII or Latin-1, not UTF-8.
QX_API void JsonDoubleQuote(const std::string& text, bool put_in_quotes, std::string* output);
QX_API void JsonDoubleQuote(const string16& text, bool put_in_quotes, std::string* output);

/// The same as a new string, in quotes.
QX_API std::string GetDoubleQuotedJson(const std::string& text);
QX_API std::string GetDoubleQuotedJson(const string16& text);

}  // namespace qx
