#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "qxutil/base/export.h"

namespace fw {

/// One run of an expanded template. Never empty.
struct tagStringItem {
  std::wstring text;
  int tag = 0;  ///< 0 outside any tagged stretch.
};

/// Fills a template with named variables and cuts the result into tagged runs, so that a program
/// can show the parts of a sentence in different styles.
///
///     $name$   the variable's value, or nothing if it is not set
///     $12<     starts a run with the tag 12; tags do not nest
///     $>       starts a run with the tag 0
///     $$       a dollar sign
///
/// A name is case-sensitive, begins with a letter of any script or '_', and goes on with those,
/// digits and '.'. Values are inserted as they are, never expanded.
///
///     FmtString line;
///     line.PropertyLong(L"count", 3, L"%ld");
///     line.DoFormatEx(L"$1<$count$$> left");  // {L"3", 1}, {L" left", 0}
///
/// A malformed construct, or a tag too large for an int, silently ends the expansion: the result
/// text keeps all that came before it, but the run in progress is not returned.
class QX_API FmtString {
 public:
  /// Expands `pattern` into the result text and returns its runs. A null pattern gives no runs and
  /// leaves the result text as it was.
  std::vector<tagStringItem> DoFormatEx(const wchar_t* pattern);

  /// DoFormatEx(), returning c_str() instead of the runs.
  const wchar_t* DoFormat(const wchar_t* pattern);

  /// The result text. Valid until the next expansion, assignment or clear().
  const wchar_t* c_str() const;

  /// Set or overwrite a variable and return 1, or return 0 if `name` is null. `format` is a wide
  /// printf format that takes the number. A null `value` or `format` gives an empty value.
  int PropertyStr(const wchar_t* name, const wchar_t* value);
  int PropertyChar(const wchar_t* name, wchar_t value);
  int PropertyLong(const wchar_t* name, long value, const wchar_t* format);
  int PropertyDWord(const wchar_t* name, unsigned long value, const wchar_t* format);
  int PropertyDouble(const wchar_t* name, double value, const wchar_t* format);

  /// Sets every variable of `other` as PropertyStr() does, and returns 1.
  int PropertyFmtString(const FmtString& other);

  /// Empties the result text and removes every variable.
  void clear();

 private:
  void AddText(std::wstring_view text, tagStringItem& run);
  void AddByVar(const std::wstring& name, tagStringItem& run);

  std::wstring result_;
  std::map<std::wstring, std::wstring> variables_;
};

}  // namespace fw
