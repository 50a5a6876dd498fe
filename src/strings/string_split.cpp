#include "qxutil/strings/string_split.h"

#include <iterator>
#include <string_view>

#include "qxutil/base/logging.h"
#include "qxutil/strings/character_set.h"
#include "strings/ascii.h"
#include "strings/split.h"
#include "strings/trimmed.h"
#include "strings/unicode.h"
#include "strings/view.h"

namespace {

using qx::detail::IsSurrogate;
using qx::detail::View;

template <class Char>
using Strings = std::vector<std::basic_string<Char>>;

enum class Trim { kNo, kYes };

// What becomes of the last piece when it is empty.
enum class EmptyLast { kKeep, kDropIfAlone, kDrop };

template <class Char>
Strings<Char> Pieces(View<Char> text, View<Char> separator, Trim trim, EmptyLast empty_last) {
  Strings<Char> pieces;
  pieces.reserve(qx::detail::CountPieces<Char>(text, separator));
  qx::detail::ForEachPiece<Char>(text, separator, [&](View<Char> piece) {
    pieces.emplace_back(trim == Trim::kYes ? qx::detail::Trimmed(piece) : piece);
  });
  const bool droppable = empty_last == EmptyLast::kDrop ||
                         (empty_last == EmptyLast::kDropIfAlone && pieces.size() == 1);
  if (droppable && pieces.back().empty()) pieces.pop_back();
  return pieces;
}

// Returns the new size of `out`.
template <class Char>
size_t AppendPieces(View<Char> text, View<Char> separator, EmptyLast empty_last,
                    Strings<Char>& out) {
  // Split first: growing `out` may move the text, if that is one of its elements.
  Strings<Char> pieces = Pieces<Char>(text, separator, Trim::kNo, empty_last);
  out.insert(out.end(), std::move_iterator(pieces.begin()), std::move_iterator(pieces.end()));
  return out.size();
}

template <class Char>
Strings<Char> PiecesAtCharacter(const std::basic_string<Char>& text, Char c, Trim trim) {
  return Pieces<Char>(text, {&c, 1}, trim, EmptyLast::kDropIfAlone);
}

template <class Container, class Char = typename Container::value_type::value_type>
Container TokensBetween(View<Char> text, View<Char> delimiters) {
  return qx::detail::Tokens<Container>(text, qx::detail::IsOneOf<Char>(delimiters));
}

template <class Container>
size_t ReplaceWithTokens(const auto& text, const auto& delimiters, Container& tokens) {
  tokens = TokensBetween<Container>(text, delimiters);
  return tokens.size();
}

// The key is empty without a delimiter. The value is empty exactly when the line is malformed.
std::pair<std::string, std::string> KeyAndValue(std::string_view line, char delimiter) {
  const size_t key_end = line.find(delimiter);
  if (key_end == line.npos) return {};
  const size_t value_start = line.find_first_not_of(delimiter, key_end);
  return {std::string(line.substr(0, key_end)),
          value_start == line.npos ? std::string() : std::string(line.substr(value_start))};
}

template <class Char>
std::basic_string<Char> Join(const Strings<Char>& parts, View<Char> separator) {
  std::basic_string<Char> text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += separator;
    text += parts[i];
  }
  return text;
}

void CheckSeparator(char c) {
  DCHECK(c >= 0);
  DCHECK(c < 0x7F);
}

void CheckSeparator(wchar_t c) { DCHECK(!IsSurrogate(c)); }

}  // namespace

namespace qx {

void SplitString(const std::string& str, char c, std::vector<std::string>* out) {
  CheckSeparator(c);
  *out = PiecesAtCharacter(str, c, Trim::kYes);
}

void SplitString(const std::wstring& str, wchar_t c, std::vector<std::wstring>* out) {
  CheckSeparator(c);
  *out = PiecesAtCharacter(str, c, Trim::kYes);
}

void SplitStringDontTrim(const std::string& str, char c, std::vector<std::string>* out) {
  DCHECK(IsStringUTF8(str));
  CheckSeparator(c);
  *out = PiecesAtCharacter(str, c, Trim::kNo);
}

void SplitStringDontTrim(const std::wstring& str, wchar_t c, std::vector<std::wstring>* out) {
  CheckSeparator(c);
  *out = PiecesAtCharacter(str, c, Trim::kNo);
}

size_t SplitString(const std::string& text, const std::string& separator,
                   std::vector<std::string>& out) {
  return AppendPieces<char>(text, separator, EmptyLast::kDrop, out);
}

void SplitStringUsingSubstr(const std::string& text, const std::string& separator,
                            std::vector<std::string>* out) {
  *out = Pieces<char>(text, separator, Trim::kYes, EmptyLast::kKeep);
}

void SplitStringUsingSubstr(const std::wstring& text, const std::wstring& separator,
                            std::vector<std::wstring>* out) {
  *out = Pieces<wchar_t>(text, separator, Trim::kYes, EmptyLast::kKeep);
}

void SplitStringAlongWhitespace(const std::string& text, std::vector<std::string>* out) {
  *out = detail::Tokens<Strings<char>>(std::string_view(text), detail::IsAsciiWhitespace);
}

void SplitStringAlongWhitespace(const std::wstring& text, std::vector<std::wstring>* out) {
  *out = detail::Tokens<Strings<wchar_t>>(std::wstring_view(text), detail::IsAsciiWhitespace);
}

bool SplitStringIntoKeyValues(const std::string& line, char delimiter, std::string* key,
                              std::vector<std::string>* values) {
  auto [name, value] = KeyAndValue(line, delimiter);
  *key = std::move(name);
  values->clear();
  if (value.empty()) return false;
  values->push_back(std::move(value));
  return true;
}

bool SplitStringIntoKeyValuePairs(const std::string& line, char key_value_delimiter,
                                  char pair_delimiter,
                                  std::vector<std::pair<std::string, std::string>>* pairs) {
  std::vector<std::string> entries;
  SplitString(line, pair_delimiter, &entries);

  pairs->clear();
  bool well_formed = true;
  for (const std::string& entry : entries) {
    if (entry.empty()) continue;
    pairs->push_back(KeyAndValue(entry, key_value_delimiter));
    if (pairs->back().second.empty()) well_formed = false;
  }
  return well_formed;
}

size_t Tokenize(StringPiece text, StringPiece delimiters, std::vector<StringPiece>* tokens) {
  return ReplaceWithTokens(text, delimiters, *tokens);
}

size_t Tokenize(const std::string& text, const std::string& delimiters,
                std::vector<std::string>* tokens) {
  return ReplaceWithTokens(text, delimiters, *tokens);
}

size_t Tokenize(const std::wstring& text, const std::wstring& delimiters,
                std::vector<std::wstring>* tokens) {
  return ReplaceWithTokens(text, delimiters, *tokens);
}

std::list<std::string> StringTokenize(const char* text, const char* delimiters) {
  return TokensBetween<std::list<std::string>>(text, delimiters);
}

std::list<std::wstring> StringTokenize(const wchar_t* text, const wchar_t* delimiters) {
  return TokensBetween<std::list<std::wstring>>(text, delimiters);
}

int StringTokenize(const std::string& text, const std::string& delimiters,
                   std::list<std::string>& tokens) {
  return static_cast<int>(ReplaceWithTokens(text, delimiters, tokens));
}

int StringTokenize(const std::wstring& text, const std::wstring& delimiters,
                   std::list<std::wstring>& tokens) {
  return static_cast<int>(ReplaceWithTokens(text, delimiters, tokens));
}

int StringTokenize(const std::string& text, const std::string& delimiters,
                   std::vector<std::string>& tokens) {
  return static_cast<int>(ReplaceWithTokens(text, delimiters, tokens));
}

int StringTokenize(const std::wstring& text, const std::wstring& delimiters,
                   std::vector<std::wstring>& tokens) {
  return static_cast<int>(ReplaceWithTokens(text, delimiters, tokens));
}

std::string JoinString(const std::vector<std::string>& parts, const std::string& separator) {
  return Join<char>(parts, separator);
}

std::string JoinString(const std::vector<std::string>& parts, char separator) {
  return Join<char>(parts, {&separator, 1});
}

std::wstring JoinString(const std::vector<std::wstring>& parts, const std::wstring& separator) {
  return Join<wchar_t>(parts, separator);
}

std::wstring JoinString(const std::vector<std::wstring>& parts, wchar_t separator) {
  return Join<wchar_t>(parts, {&separator, 1});
}

}  // namespace qx

namespace fw::string_util {

std::list<std::string> StringTokenize(const char* text, const char* delimiters) {
  return qx::StringTokenize(text, delimiters);
}

std::list<std::wstring> StringTokenize(const wchar_t* text, const wchar_t* delimiters) {
  return qx::StringTokenize(text, delimiters);
}

int StringTokenize(const std::string& text, const std::string& delimiters,
                   std::list<std::string>& tokens) {
  return qx::StringTokenize(text, delimiters, tokens);
}

int StringTokenize(const std::wstring& text, const std::wstring& delimiters,
                   std::list<std::wstring>& tokens) {
  return qx::StringTokenize(text, delimiters, tokens);
}

}  // namespace fw::string_util

namespace fw::convert_util {

void Split(std::string text, std::string separator, std::vector<std::string>& out) {
  AppendPieces<char>(text, separator, EmptyLast::kKeep, out);
}

size_t Split(const char* text, const char* separator, std::vector<std::string>& out) {
  return AppendPieces<char>(text, separator, EmptyLast::kDrop, out);
}

size_t Split(const wchar_t* text, const wchar_t* separator, std::vector<std::wstring>& out) {
  return AppendPieces<wchar_t>(text, separator, EmptyLast::kDrop, out);
}

std::vector<std::string> splitWithStl(const std::string& text, const std::string& separator) {
  return Pieces<char>(text, separator, Trim::kNo, EmptyLast::kDropIfAlone);
}

int ExtractSubString(std::wstring& field, const wchar_t* text, const int& index,
                     const wchar_t* separator) {
  auto pieces = Pieces<wchar_t>(text, separator, Trim::kNo, EmptyLast::kDrop);
  const bool exists = index >= 0 && index < std::ssize(pieces);
  field = exists ? std::move(pieces[index]) : std::wstring();
  return exists ? 1 : 0;
}

}  // namespace fw::convert_util
