#pragma once

// The library's wide string, and the non-owning view that most text functions take.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "qxutil/base/export.h"

namespace qx {

/// UTF-16 text. "UTF16" and "Wide" in function names both mean this type.
using string16 = std::wstring;

/// A view of characters that somebody else owns; they must outlive it and need no terminator.
///
/// It is a standard string view, with all its operations, that also accepts a null pointer as the
/// empty text and whose substr() never throws.
template <class String>
class BasicStringPiece : public std::basic_string_view<typename String::value_type> {
  using Char = typename String::value_type;
  using View = std::basic_string_view<Char>;

 public:
  constexpr BasicStringPiece() = default;
  constexpr BasicStringPiece(const Char* text) : View(text ? View(text) : View()) {}
  constexpr BasicStringPiece(const Char* data, size_t length) : View(data, length) {}
  constexpr BasicStringPiece(const String& text) : View(text) {}
  constexpr BasicStringPiece(View text) : View(text) {}

  /// A copy of the viewed characters.
  String as_string() const { return String(*this); }

  /// At most `count` characters from `pos`; the empty piece at the end if `pos` lies beyond it.
  constexpr BasicStringPiece substr(size_t pos, size_t count = View::npos) const {
    return View::substr((std::min)(pos, this->size()), count);
  }

  // A piece and a plain view convert to each other, which would make comparing them ambiguous.
  friend constexpr bool operator==(BasicStringPiece a, std::same_as<View> auto b) {
    return View(a) == b;
  }
};

using StringPiece = BasicStringPiece<std::string>;
using StringPiece16 = BasicStringPiece<string16>;

/// True for the same length and the same bytes.
QX_API bool operator==(StringPiece a, StringPiece b);

/// Writes exactly the viewed bytes, zero bytes included; the stream's field width is ignored.
QX_API std::ostream& operator<<(std::ostream& stream, StringPiece piece);

/// The narrow piece's operations as exported functions. Each search gives what the standard view's
/// member of the same name gives: an index into `piece`, or StringPiece::npos.
namespace internal {

/// Replaces `target` with the viewed bytes.
QX_API void CopyToString(StringPiece piece, std::string* target);

/// Adds the viewed bytes to the end of `target`.
QX_API void AppendToString(StringPiece piece, std::string* target);

/// Copies `piece.substr(pos, n)` to `buffer`, without a terminator, and returns its length.
QX_API size_t copy(StringPiece piece, char* buffer, size_t n, size_t pos);

/// Searches that run forwards from `pos`.
QX_API size_t find(StringPiece piece, StringPiece s, size_t pos);
QX_API size_t find(StringPiece piece, char c, size_t pos);
QX_API size_t find_first_of(StringPiece piece, StringPiece set, size_t pos);
QX_API size_t find_first_not_of(StringPiece piece, StringPiece set, size_t pos);
QX_API size_t find_first_not_of(StringPiece piece, char c, size_t pos);

/// Searches that run backwards from `pos`, or from the end if `pos` lies beyond it.
QX_API size_t rfind(StringPiece piece, StringPiece s, size_t pos);
QX_API size_t rfind(StringPiece piece, char c, size_t pos);
QX_API size_t find_last_of(StringPiece piece, StringPiece set, size_t pos);
QX_API size_t find_last_not_of(StringPiece piece, StringPiece set, size_t pos);
QX_API size_t find_last_not_of(StringPiece piece, char c, size_t pos);

/// `piece.substr(pos, n)`.
QX_API StringPiece substr(StringPiece piece, size_t pos, size_t n);

}  // namespace internal
}  // namespace qx
