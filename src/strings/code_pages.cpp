/*
 * Converts between UTF-16 and code pages with the system's converters, called first for the size
 * and then for the text. One family takes a counted text and keeps its NULs; the Sys functions in
 * qx use it. The other stops at the first NUL and serves the functions in fw, whose "ANSI" is
 * fixed to code page 936. In both, a failure shows only as an empty result.
 */
#include "strings/code_page.h"

#include <algorithm>
#include <utility>

#include "qxutil/base/windows.h"
#include "qxutil/strings/code_pages.h"

namespace qx::detail {
namespace {

// `convert(size, buffer, capacity)` is a system converter: asked with no buffer, it gives the size.
template <class Result, class Convert>
Result SizeAndConvert(size_t text_size, Convert convert) {
  // The converters take the length as an int and treat zero as an error, so both cases end here.
  if (text_size == 0 || !std::in_range<int>(text_size)) return {};
  const int size = static_cast<int>(text_size);
  const int needed = convert(size, nullptr, 0);
  if (needed <= 0) return {};
  Result result(needed, 0);
  // If the second call fails it returns 0, which leaves the result empty.
  result.resize(convert(size, result.data(), needed));
  return result;
}

// `convert(buffer, capacity)` converts a NUL-terminated text, whose NUL the size includes.
template <class Result, class Convert>
Result SizeAndConvertTerminated(Convert convert) {
  const int needed = convert(nullptr, 0);
  if (needed <= 0) return {};
  Result result(needed, 0);
  convert(result.data(), needed);
  // Removes the terminator: "abc" needs 4 units, find gives 3 and the result shrinks to that.
  // Without a NUL find gives npos, which resize could not take, so the full size is the limit.
  result.resize(std::min(result.find(typename Result::value_type{}), result.size()));
  return result;
}

}  // namespace

std::wstring DecodeCodePage(std::string_view text, unsigned code_page) {
  return SizeAndConvert<std::wstring>(text.size(), [&](int size, wchar_t* buffer, int capacity) {
    return ::MultiByteToWideChar(code_page, 0, text.data(), size, buffer, capacity);
  });
}

std::string EncodeCodePage(std::wstring_view text, unsigned code_page) {
  return SizeAndConvert<std::string>(text.size(), [&](int size, char* buffer, int capacity) {
    // For UTF-8 the system requires the last two arguments to be null, and otherwise the call
    // fails.
    return ::WideCharToMultiByte(code_page, 0, text.data(), size, buffer, capacity, nullptr,
                                 nullptr);
  });
}

std::wstring DecodeTerminated(const char* text, unsigned code_page) {
  return SizeAndConvertTerminated<std::wstring>([&](wchar_t* buffer, int capacity) {
    // -1 makes the system look for the NUL itself and convert it along with the text.
    return ::MultiByteToWideChar(code_page, 0, text, -1, buffer, capacity);
  });
}

std::string EncodeTerminated(const wchar_t* text, unsigned code_page) {
  return SizeAndConvertTerminated<std::string>([&](char* buffer, int capacity) {
    return ::WideCharToMultiByte(code_page, 0, text, -1, buffer, capacity, nullptr, nullptr);
  });
}

std::string ConvertTerminated(const char* text, unsigned from, unsigned to) {
  // The temporary wide string lives until the whole expression is done, so the pointer stays valid
  // during the call.
  return EncodeTerminated(DecodeTerminated(text, from).c_str(), to);
}

}  // namespace qx::detail

using qx::detail::ConvertTerminated;
using qx::detail::DecodeCodePage;
using qx::detail::DecodeTerminated;
using qx::detail::EncodeCodePage;
using qx::detail::EncodeTerminated;
using qx::detail::kCodePageGbk;

namespace qx {

std::wstring SysMultiByteToWide(StringPiece text, uint32_t code_page) {
  return DecodeCodePage(text, code_page);
}

std::string SysWideToMultiByte(const std::wstring& wide, uint32_t code_page) {
  return EncodeCodePage(wide, code_page);
}

// CP_ACP is the system's own ANSI code page, so the same bytes can give different text on another
// machine.
std::wstring SysNativeMBToWide(StringPiece text) { return SysMultiByteToWide(text, CP_ACP); }
std::string SysWideToNativeMB(const std::wstring& wide) { return SysWideToMultiByte(wide, CP_ACP); }
std::wstring SysUTF8ToWide(StringPiece utf8) { return SysMultiByteToWide(utf8, CP_UTF8); }
std::string SysWideToUTF8(const std::wstring& wide) { return SysWideToMultiByte(wide, CP_UTF8); }

}  // namespace qx

namespace fw::convert_util {

std::string WideCStr2ANSI(const wchar_t* text) {
  return EncodeTerminated(text ? text : L"", kCodePageGbk);
}

std::string WideCStr2UTF8(const wchar_t* text) {
  return EncodeTerminated(text ? text : L"", CP_UTF8);
}

std::wstring ANSICStr2Unicode(const char* text) {
  return DecodeTerminated(text ? text : "", kCodePageGbk);
}

// Passing c_str() gives up the length: whatever follows a NUL inside the string is lost.
// SysMultiByteToWide with 936 would keep it.
std::wstring ANSI2Unicode(const std::string& gbk) { return ANSICStr2Unicode(gbk.c_str()); }
std::string Unicode2ANSI(const std::wstring& wide) { return WideCStr2ANSI(wide.c_str()); }
std::wstring UTF82Unicode(const std::string& utf8) {
  return DecodeTerminated(utf8.c_str(), CP_UTF8);
}
std::string Unicode2UTF8(const std::wstring& wide) { return WideCStr2UTF8(wide.c_str()); }

// Characters that GBK lacks are replaced on the way, so converting back need not restore the
// input.
std::string UTF82string(const std::string& utf8) {
  return ConvertTerminated(utf8.c_str(), CP_UTF8, kCodePageGbk);
}

std::string string2UTF8(const std::string& gbk) {
  return ConvertTerminated(gbk.c_str(), kCodePageGbk, CP_UTF8);
}

}  // namespace fw::convert_util
