/*
 * Replaces or removes text in narrow and wide strings, in place or in a copy. Replacing takes one
 * pass, so what a replacement brings in is not searched again. Removing a part does catch
 * occurrences that form when the text around a removed one closes up. An empty `from` or `part`
 * changes nothing, and the overloads that take pointers need them to be non-null.
 */
#include "qxutil/strings/string_replace.h"

#include "qxutil/strings/code_pages.h"
#include "strings/replace.h"
#include "strings/view.h"

namespace {

using qx::detail::RemoveRepeatedly;
using qx::detail::ReplaceAll;
using qx::detail::View;

// `text` is taken by value to serve as the working copy, so the caller's string stays as it is.
template <class Char>
std::basic_string<Char> Replaced(std::basic_string<Char> text, View<Char> from, View<Char> to) {
  ReplaceAll(text, from, to);
  return text;
}

// Tests each unit by itself, with no regard for double-byte characters. The set used on narrow
// text is CR and LF, which lie below 0x40, where the trail bytes of GBK begin.
template <class Char>
std::basic_string<Char> WithoutAnyOf(std::basic_string<Char> text, View<Char> set) {
  std::erase_if(text, qx::detail::IsOneOf<Char>(set));
  return text;
}

}  // namespace

namespace qx {

// Occurrences do not overlap: replacing "aa" by "b" turns "aaa" into "ba" and returns 1.
size_t StringReplaceAllInPlace(std::string& text, const std::string& from, const std::string& to) {
  return ReplaceAll(text, from, to);
}

size_t StringReplaceAllInPlace(std::wstring& text, const std::wstring& from,
                               const std::wstring& to) {
  return ReplaceAll(text, from, to);
}

std::string StringReplaceAll(const std::string& text, const std::string& from,
                             const std::string& to) {
  return Replaced(text, from, to);
}

std::wstring StringReplaceAll(const std::wstring& text, const std::wstring& from,
                              const std::wstring& to) {
  return Replaced(text, from, to);
}

// Here `text` comes last and is changed in place. When the third argument is a modifiable
// std::string, overload resolution picks this function over the one that returns a copy, and the
// first argument is then taken as `from`.
size_t StringReplaceAll(const std::string& from, const std::string& to, std::string& text) {
  return ReplaceAll(text, from, to);
}

size_t StringReplaceAll(const std::wstring& from, const std::wstring& to, std::wstring& text) {
  return ReplaceAll(text, from, to);
}

// Removing "ab" from "aabb" leaves nothing: once the inner "ab" is gone, the outer letters meet
// and form another.
std::string WipeOff(const char* text, const char* part) {
  return RemoveRepeatedly<char>(text, part);
}

std::wstring WipeOff(const std::wstring& text, const std::wstring& part) {
  return RemoveRepeatedly<wchar_t>(text, detail::UntilNul(part));
}

std::string WipeOffRN(const char* text) { return WithoutAnyOf<char>(text, "\r\n"); }

std::wstring WipeOffRN(const wchar_t* text) { return WithoutAnyOf<wchar_t>(text, L"\r\n"); }

void EraseStringChar(std::string& text, char c) { std::erase(text, c); }

void EraseStringChar(std::wstring& text, wchar_t c) { std::erase(text, c); }

}  // namespace qx

namespace fw::string_util {

size_t StringReplaceAll(const std::string& from, const std::string& to, std::string& text) {
  return ReplaceAll(text, from, to);
}

size_t StringReplaceAll(const std::wstring& from, const std::wstring& to, std::wstring& text) {
  return ReplaceAll(text, from, to);
}

void Remove(std::string& text, const char& c) { qx::EraseStringChar(text, c); }

void Remove(std::wstring& text, const wchar_t& c) { qx::EraseStringChar(text, c); }

// The result is built apart from `text` and assigned at the end, so `part` may be the same string.
void Remove(std::string& text, const std::string& part) {
  text = RemoveRepeatedly<char>(text, part);
}

void Remove(std::wstring& text, const std::wstring& part) {
  text = RemoveRepeatedly<wchar_t>(text, part);
}

}  // namespace fw::string_util

namespace fw::convert_util {

std::string Relpace(const char* text, const char* from, const char* to) {
  return Replaced<char>(text, from, to);
}

std::wstring Relpace(const wchar_t* text, const wchar_t* from, const wchar_t* to) {
  return Replaced<wchar_t>(text, from, to);
}

void ReplaceAllSubSring(std::wstring& text, const std::wstring& from, const std::wstring& to) {
  ReplaceAll(text, from, to);
}

std::string WipeOff(const char* text, const char* part) {
  return RemoveRepeatedly<char>(text, part);
}

std::wstring WipeOff(const wchar_t* text, const wchar_t* part) {
  return RemoveRepeatedly<wchar_t>(text, part);
}

std::string WipeOffRN(const char* text) { return qx::WipeOffRN(text); }

std::wstring WipeOffRN(const wchar_t* text) { return qx::WipeOffRN(text); }

// Removes U+0020 alone; tabs and line breaks stay.
std::wstring MoveSpace(const wchar_t* text) { return WithoutAnyOf<wchar_t>(text, L" "); }

// The listed characters are deleted, not escaped, so "<b>" becomes "b".
std::string DoFomartToHtml(const std::string& text) {
  // Work on wide text: '{' and '}' are also trail bytes of Chinese characters.
  return Unicode2ANSI(WithoutAnyOf(ANSI2Unicode(text), L"!#\r\n<>{}"));
}

}  // namespace fw::convert_util
