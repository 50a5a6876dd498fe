/*
 * Gives StringPiece its equality, stream output and a set of free helper functions, nearly all of
 * which pass straight on to the member of the same purpose.
 */
#include "qxutil/strings/string_piece.h"

#include <ostream>

namespace qx {

// The conversions matter: comparing the two pieces directly would call this operator again without
// end.
bool operator==(StringPiece a, StringPiece b) { return std::string_view(a) == std::string_view(b); }

std::ostream& operator<<(std::ostream& stream, StringPiece piece) {
  // The length is passed along, so the piece needs no terminator and embedded zeros are written
  // too. As unformatted output, it ignores the stream's width and fill.
  return stream.write(piece.data(), static_cast<std::streamsize>(piece.size()));
}

namespace internal {

void CopyToString(StringPiece piece, std::string* target) { target->assign(piece); }

void AppendToString(StringPiece piece, std::string* target) { target->append(piece); }

size_t copy(StringPiece piece, char* buffer, size_t n, size_t pos) {
  // `pos` is applied first, so `n` limits what is copied from there on. No terminator is added to
  // `buffer`.
  return piece.substr(pos).copy(buffer, n);
}

size_t find(StringPiece piece, StringPiece s, size_t pos) { return piece.find(s, pos); }

size_t find(StringPiece piece, char c, size_t pos) { return piece.find(c, pos); }

size_t find_first_of(StringPiece piece, StringPiece set, size_t pos) {
  return piece.find_first_of(set, pos);
}

size_t find_first_not_of(StringPiece piece, StringPiece set, size_t pos) {
  return piece.find_first_not_of(set, pos);
}

size_t find_first_not_of(StringPiece piece, char c, size_t pos) {
  return piece.find_first_not_of(c, pos);
}

size_t rfind(StringPiece piece, StringPiece s, size_t pos) { return piece.rfind(s, pos); }

size_t rfind(StringPiece piece, char c, size_t pos) { return piece.rfind(c, pos); }

size_t find_last_of(StringPiece piece, StringPiece set, size_t pos) {
  return piece.find_last_of(set, pos);
}

size_t find_last_not_of(StringPiece piece, StringPiece set, size_t pos) {
  return piece.find_last_not_of(set, pos);
}

size_t find_last_not_of(StringPiece piece, char c, size_t pos) {
  return piece.find_last_not_of(c, pos);
}

StringPiece substr(StringPiece piece, size_t pos, size_t n) { return piece.substr(pos, n); }

}  // namespace internal
}  // namespace qx
