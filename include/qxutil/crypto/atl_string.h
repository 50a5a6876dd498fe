#pragma once

#include <string>

namespace ATL {

/// The wide string that the DES helpers take. The toolchain has no ATL, and this is all they need.
class CStringW {
 public:
  CStringW() = default;

  /// Copies `text` up to its terminator. Null counts as empty.
  CStringW(const wchar_t* text) : text_(text ? text : L"") {}

  /// The terminated text, valid until this object changes or goes.
  const wchar_t* GetString() const { return text_.c_str(); }

  /// The number of UTF-16 units.
  int GetLength() const { return static_cast<int>(text_.size()); }

 private:
  std::wstring text_;
};

}  // namespace ATL
