/*
 * Splits text at a separator, cuts it into tokens or key-value pairs, and joins parts again.
 * Splitting runs through SplitInto(), which keeps empty pieces in the middle and takes a Rules
 * value for the rest; tokenizing runs through TokensBetween(), which gives no empty tokens. The
 * public functions mostly just choose the rules, so functions of the same name can treat the same
 * text differently, above all at an empty last piece.
 */
#include "qxutil/strings/string_split.h"

#include <iterator>
#include <string_view>

#include "base/ascii.h"
#include "qxutil/base/logging.h"
#include "qxutil/strings/character_set.h"
#include "strings/split.h"
#include "strings/trimmed.h"
#include "strings/unicode.h"
#include "strings/view.h"

namespace {

using qx::detail::IsSurrogate;
using qx::detail::View;

template <class Char>
using Strings = std::vector<std::basic_string<Char>>;

// What becomes of the last piece when it is empty.
enum class EmptyLast { kKeep, kDropIfAlone, kDrop };

// All that the splitters differ in.
struct Rules {
  // When set, the new pieces go behind what the output already holds.
  bool append = false;
  // Trimming comes before the test for an empty last piece, so a last piece of blanks counts as
  // empty.
  bool trim = false;
  // Split at ",", the text "a," gives "a" and "" under kKeep and kDropIfAlone, but only "a" under
  // kDrop. An empty text gives one empty piece under kKeep and none under the other two.
  EmptyLast empty_last = EmptyLast::kKeep;
};

// Returns the new size of `out`, whose storage is reused. The texts are copies because the caller's
// may be elements of `out`.
template <class Char>
size_t SplitInto(Strings<Char>& out, std::basic_string<Char> text,
                 std::basic_string<Char> separator, Rules rules) {
  if (!rules.append) out.clear();
  const size_t first = out.size();
  qx::detail::ForEachPiece<Char>(text, separator, [&](View<Char> piece) {
    out.emplace_back(rules.trim ? qx::detail::Trimmed(piece) : piece);
  });
  // "Alone" counts the pieces of this call, not those kept from before, hence the comparison with
  // `first`.
  const bool droppable = rules.empty_last == EmptyLast::kDrop ||
                         (rules.empty_last == EmptyLast::kDropIfAlone && out.size() == first + 1);
  // back() is valid even for an empty text, since ForEachPiece() visits at least one piece. At
  // most one piece is dropped: "a,," still gives "a" and "" under kDrop.
  if (droppable && out.back().empty()) out.pop_back();
  return out.size();
}

// Each unit of `delimiters` separates on its own, so ", " cuts "a, b" into "a" and "b". When the
// container holds views, its tokens point into `text`.
template <class Container, class Char = typename Container::value_type::value_type>
Container TokensBetween(View<Char> text, View<Char> delimiters) {
  return qx::detail::Tokens<Container>(text, qx::detail::IsOneOf<Char>(delimiters));
}

template <class Container>
size_t ReplaceWithTokens(const auto& text, const auto& delimiters, Container& tokens) {
  // The new container is finished before the old one is replaced, so `text` may be an element of
  // `tokens`.
  tokens = TokensBetween<Container>(text, delimiters);
  return tokens.size();
}

// The key is empty without a delimiter. The value is empty exactly when the line is malformed.
std::pair<std::string, std::string> KeyAndValue(std::string_view line, char delimiter) {
  const size_t key_end = line.find(delimiter);
  if (key_end == line.npos) return {};
  // Skips a whole run of delimiters but keeps later ones: with '=', both "a=b" and "a==b" give the
  // value "b", and "a=b=c" gives "b=c". For "a=" nothing is left, and the value is empty.
  const size_t value_start = line.find_first_not_of(delimiter, key_end);
  return {std::string(line.substr(0, key_end)),
          value_start == line.npos ? std::string() : std::string(line.substr(value_start))};
}

template <class Char>
std::basic_string<Char> Join(const Strings<Char>& parts, View<Char> separator) {
  std::basic_string<Char> text;
  for (size_t i = 0; i < parts.size(); ++i) {
    // Empty parts keep their separators: "a", "" and "b" joined by "," give "a,,b".
    if (i > 0) text += separator;
    text += parts[i];
  }
  return text;
}

void CheckSeparator(char c) {
  // A byte outside ASCII may be half of a character, and splitting there would tear it apart. The
  // lower bound relies on char being signed.
  DCHECK(c >= 0);
  DCHECK(c < 0x7F);
}

// A surrogate is only half of a UTF-16 character, so it cannot serve as a separator.
void CheckSeparator(wchar_t c) { DCHECK(!IsSurrogate(c)); }

}  // namespace

namespace qx {

// Replaces the content of `out`. An empty or blank text gives no pieces, while "a, b," gives "a",
// "b" and "".
void SplitString(const std::string& str, char c, std::vector<std::string>* out) {
  CheckSeparator(c);
  SplitInto(*out, str, {c}, {.trim = true, .empty_last = EmptyLast::kDropIfAlone});
}

void SplitString(const std::wstring& str, wchar_t c, std::vector<std::wstring>* out) {
  CheckSeparator(c);
  SplitInto(*out, str, {c}, {.trim = true, .empty_last = EmptyLast::kDropIfAlone});
}

void SplitStringDontTrim(const std::string& str, char c, std::vector<std::string>* out) {
  // In UTF-8 the bytes of a multi-byte character are all 0x80 or above, so an ASCII separator
  // cannot match inside one.
  DCHECK(IsStringUTF8(str));
  CheckSeparator(c);
  SplitInto(*out, str, {c}, {.empty_last = EmptyLast::kDropIfAlone});
}

void SplitStringDontTrim(const std::wstring& str, wchar_t c, std::vector<std::wstring>* out) {
  CheckSeparator(c);
  SplitInto(*out, str, {c}, {.empty_last = EmptyLast::kDropIfAlone});
}

// Unlike the overloads that take a single character, this one appends, does not trim and drops an
// empty last piece. The returned size includes what `out` held before.
size_t SplitString(const std::string& text, const std::string& separator,
                   std::vector<std::string>& out) {
  return SplitInto<char>(out, text, separator, {.append = true, .empty_last = EmptyLast::kDrop});
}

void SplitStringUsingSubstr(const std::string& text, const std::string& separator,
                            std::vector<std::string>* out) {
  // With the default rule for the last piece, `out` ends up with at least one element, even for an
  // empty text.
  SplitInto(*out, text, separator, {.trim = true});
}

void SplitStringUsingSubstr(const std::wstring& text, const std::wstring& separator,
                            std::vector<std::wstring>* out) {
  SplitInto(*out, text, separator, {.trim = true});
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
  // At most one value is stored, however many words it has. On failure `values` is empty, but the
  // key may be set: "a=" leaves "a" with '=' as the delimiter.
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
    // Doubled or trailing pair delimiters are no error, and an empty line gives true with no
    // pairs.
    if (entry.empty()) continue;
    // Malformed entries are kept: with ':' and ',', "a:1,b,c:3" gives ("a", "1"), ("", "") and
    // ("c", "3"), and the result is false.
    pairs->push_back(KeyAndValue(entry, key_value_delimiter));
    if (pairs->back().second.empty()) well_formed = false;
  }
  return well_formed;
}

// The tokens are views, so they are valid only as long as the characters behind `text`.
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
  // The view covers the parameter itself, which outlives the call to Join().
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

// Keeps an empty last piece, so "a," split at "," adds "a" and "". The overloads below, which
// string literals select, add only "a".
void Split(std::string text, std::string separator, std::vector<std::string>& out) {
  SplitInto(out, std::move(text), std::move(separator), {.append = true});
}

size_t Split(const char* text, const char* separator, std::vector<std::string>& out) {
  return SplitInto<char>(out, text, separator, {.append = true, .empty_last = EmptyLast::kDrop});
}

size_t Split(const wchar_t* text, const wchar_t* separator, std::vector<std::wstring>& out) {
  return SplitInto<wchar_t>(out, text, separator, {.append = true, .empty_last = EmptyLast::kDrop});
}

std::vector<std::string> splitWithStl(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  // An empty text gives an empty vector, but a trailing separator still gives an empty last piece.
  SplitInto(pieces, text, separator, {.empty_last = EmptyLast::kDropIfAlone});
  return pieces;
}

int ExtractSubString(std::wstring& field, const wchar_t* text, const int& index,
                     const wchar_t* separator) {
  std::vector<std::wstring> pieces;
  // This overload drops an empty last piece, so with "," the text "a," has no field 1, and the
  // result is 0. An empty field in the middle does exist and gives 1.
  Split(text, separator, pieces);
  // std::ssize is signed, so `index` is not converted to unsigned in the comparison.
  const bool exists = index >= 0 && index < std::ssize(pieces);
  // The pieces are copies, so `text` may point into `field`, which is overwritten only here and
  // emptied when there is no such piece.
  field = exists ? std::move(pieces[index]) : std::wstring();
  return exists ? 1 : 0;
}

}  // namespace fw::convert_util
