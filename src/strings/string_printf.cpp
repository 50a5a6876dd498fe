/*
 * Builds std::string and std::wstring from printf-style formats. The string functions all end in
 * Append(), which formats into a stack buffer and, if the text is too long for it, once more into
 * a string of the exact size; Format() does the same from an empty string. When formatting fails
 * or the text reaches the size cap, nothing is appended: the functions that assign then leave an
 * empty string, and those that append leave their target as it was.
 */
#include "qxutil/strings/string_printf.h"

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <type_traits>
#include <utility>

namespace {

// Both in characters, the terminator included.
constexpr int kStackBufferSize = 1024;
// The longest text let through has 33554431 characters, since the terminator takes the last place.
constexpr int kMaxBufferSize = 0x2000000;

// The length of the whole text, or -1 if formatting fails. Writes what fits into `buffer`, and
// leaves `arguments` to be used again.
template <class Char>
int TryFormat(Char* buffer, size_t size, const Char* format, va_list arguments) {
  // Reading a va_list uses it up, and the same arguments may be needed for measuring and for a
  // second attempt. Each pass therefore reads a copy of its own, which needs its own va_end.
  va_list copy;
  va_copy(copy, arguments);
  int length = qx::vsnprintfT(buffer, size, format, copy);
  va_end(copy);

  if constexpr (std::is_same_v<Char, wchar_t>) {
    // The wide formatter answers a cut and a failure alike; measuring tells them apart.
    if (length < 0) {
      va_copy(copy, arguments);
      // Counts without writing and leaves out the terminator, so a cut text now reports its full
      // length, as the narrow formatter does by itself. A true failure stays negative.
      length = ::_vscwprintf(format, copy);
      va_end(copy);
    }
  }
  return length;
}

// `dst` is not touched until the text is complete, since an argument may point into it.
template <class Char>
void Append(std::basic_string<Char>& dst, const Char* format, va_list arguments) {
  Char buffer[kStackBufferSize];
  const int length = TryFormat(buffer, kStackBufferSize, format, arguments);
  if (length < 0 || length >= kMaxBufferSize) return;
  // A text of 1023 characters fits with its terminator. At 1024 the buffer holds only a cut text,
  // which is thrown away.
  if (length < kStackBufferSize) {
    dst.append(buffer, length);
    return;
  }

  std::basic_string<Char> text(length, Char());
  // The extra unit is the string's own terminator, over which the formatter writes its zero: for
  // 1500 characters it is told 1501. If the second pass gives another length than the first,
  // nothing is appended.
  if (TryFormat(text.data(), text.size() + 1, format, arguments) == length) dst += text;
}

// The result is a string of its own, so a caller may assign it to a string that is also an
// argument, as in StringPrintf(s, "%s!", s.c_str()).
template <class Char>
std::basic_string<Char> Format(const Char* format, va_list arguments) {
  std::basic_string<Char> text;
  Append(text, format, arguments);
  return text;
}

}  // namespace

namespace qx {

int vsnprintfT(char* buffer, size_t size, const char* format, va_list arguments) {
  // When a wide argument has no narrow form, the run-time drops the rest of it and only sets errno.
  int& error = errno;
  // Cleared first, so that an EILSEQ left by some earlier call is not taken for a failure of this
  // one. The caller's value is put back unless this call fails with EILSEQ, which then stays set.
  const int earlier_error = std::exchange(error, 0);
  const int length = std::vsnprintf(buffer, size, format, arguments);
  if (error == EILSEQ) return -1;
  error = earlier_error;
  return length;
}

int vsnprintfT(wchar_t* buffer, size_t size, const wchar_t* format, va_list arguments) {
  // Keeps `size - 1` below from wrapping to the largest size_t. That count leaves room for the
  // terminator, so a long text is cut and answered with -1, which TryFormat() then resolves by
  // measuring.
  if (size == 0) return -1;
  // Not vswprintf, which would read "%s" as a narrow string.
  return ::_vsnwprintf_s(buffer, size, size - 1, format, arguments);
}

std::string StringPrintf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = Format(format, arguments);
  va_end(arguments);
  return text;
}

std::wstring StringPrintf(const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::wstring text = Format(format, arguments);
  va_end(arguments);
  return text;
}

// The list is only copied from, so the caller may use it again and still has to end it.
std::string StringPrintV(const char* format, va_list arguments) {
  return Format(format, arguments);
}

// `dst` must not be null. The returned reference is to `*dst` itself, not to a copy, and the old
// content is lost even when formatting fails.
const std::string& SStringPrintf(std::string* dst, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  *dst = Format(format, arguments);
  va_end(arguments);
  return *dst;
}

const std::wstring& SStringPrintf(std::wstring* dst, const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  *dst = Format(format, arguments);
  va_end(arguments);
  return *dst;
}

const std::string& StringPrintf(std::string& dst, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  dst = Format(format, arguments);
  va_end(arguments);
  return dst;
}

const std::wstring& StringPrintf(std::wstring& dst, const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  dst = Format(format, arguments);
  va_end(arguments);
  return dst;
}

void StringPrintfV(std::string& dst, const char* format, va_list arguments) {
  dst = Format(format, arguments);
}

void StringPrintfV(std::wstring& dst, const wchar_t* format, va_list arguments) {
  dst = Format(format, arguments);
}

// `*dst` may be among the arguments: StringAppendF(&s, "%s", s.c_str()) doubles `s`.
void StringAppendF(std::string* dst, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Append(*dst, format, arguments);
  va_end(arguments);
}

void StringAppendF(std::wstring* dst, const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Append(*dst, format, arguments);
  va_end(arguments);
}

void StringAppendF(std::string& dst, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Append(dst, format, arguments);
  va_end(arguments);
}

void StringAppendF(std::wstring& dst, const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Append(dst, format, arguments);
  va_end(arguments);
}

void StringAppendV(std::string* dst, const char* format, va_list arguments) {
  Append(*dst, format, arguments);
}

void StringAppendV(std::wstring* dst, const wchar_t* format, va_list arguments) {
  Append(*dst, format, arguments);
}

void StringAppendV(std::string& dst, const char* format, va_list arguments) {
  Append(dst, format, arguments);
}

void StringAppendV(std::wstring& dst, const wchar_t* format, va_list arguments) {
  Append(dst, format, arguments);
}

}  // namespace qx

namespace fw::string_util {

// A variadic function cannot hand its arguments on to another one, so the variadic functions here
// open the list themselves and call Format() or Append() directly, not their counterparts in qx.
std::string StringPrintf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = Format(format, arguments);
  va_end(arguments);
  return text;
}

std::wstring StringPrintf(const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::wstring text = Format(format, arguments);
  va_end(arguments);
  return text;
}

const std::string& StringPrintf(std::string& dst, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  dst = Format(format, arguments);
  va_end(arguments);
  return dst;
}

const std::wstring& StringPrintf(std::wstring& dst, const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  dst = Format(format, arguments);
  va_end(arguments);
  return dst;
}

void StringPrintfV(std::string& dst, const char* format, va_list arguments) {
  dst = Format(format, arguments);
}

void StringPrintfV(std::wstring& dst, const wchar_t* format, va_list arguments) {
  dst = Format(format, arguments);
}

void StringAppendF(std::string& dst, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Append(dst, format, arguments);
  va_end(arguments);
}

void StringAppendF(std::wstring& dst, const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Append(dst, format, arguments);
  va_end(arguments);
}

void StringAppendV(std::string& dst, const char* format, va_list arguments) {
  Append(dst, format, arguments);
}

void StringAppendV(std::wstring& dst, const wchar_t* format, va_list arguments) {
  Append(dst, format, arguments);
}

}  // namespace fw::string_util
