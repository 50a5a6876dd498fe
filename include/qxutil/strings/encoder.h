#pragma once

#include <string>
#include <vector>

#include "qxutil/base/export.h"

namespace qx {

/// Conversions between the system's ANSI code page, UTF-8 and UTF-16, and a small escaping scheme.
///
/// Both "gbk" and "mb" mean the system's ANSI code page, which is GBK only on a Chinese system; for
/// GBK everywhere see fw::convert_util::ANSI2Unicode. The system substitutes for what it cannot
/// convert. The int arguments are ignored.
class QX_API QXEncoder {
 public:
  QXEncoder() = delete;

  /// These convert the text up to its first NUL.
  static std::string gbk2utf8(const std::string& ansi, int ignored = 0);
  static std::string utf82gbk(const std::string& utf8, int ignored = 0);
  static std::wstring gbk2wide(const std::string& ansi);
  static std::string wide2gbk(const std::wstring& wide);

  /// Appends the UTF-8 form of each character to `characters`, one element each. A byte outside
  /// ASCII and the byte after it are one character.
  static void gbk2utf8(const std::string& ansi, std::vector<std::string>& characters,
                       int ignored = 0);

  /// These convert the whole text, NULs included.
  static std::wstring mb2wide(const std::string& ansi);
  static std::string wide2mb(const std::wstring& wide);
  static std::wstring utf82wide(const std::string& utf8);
  static std::string wide2utf8(const std::wstring& wide);

  /// Hides `special`, writing it as `escape` and `code`, and doubles `escape`:
  /// `transTo("a/b%", '/', '%', 's')` is "a%sb%%". It works on bytes, GBK trail bytes included.
  static std::string transTo(const std::string& text, char special, char escape, char code);

  /// Undoes transTo. An `escape` followed by anything but `code` stays, and what follows it is
  /// dropped.
  static std::string transFrom(const std::string& text, char special, char escape, char code);
};

}  // namespace qx
