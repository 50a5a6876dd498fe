#pragma once

// Lets one table of ASCII cases serve a function's narrow and wide forms.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace qxtest {

inline std::wstring Wide(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

inline std::vector<std::wstring> Wide(const std::vector<std::string>& texts) {
  std::vector<std::wstring> wide;
  for (const std::string& text : texts) wide.push_back(Wide(text));
  return wide;
}

/// Calls `check` with a function that makes a std::string of ASCII text, then with one that makes a
/// std::wstring.
void ForBothWidths(auto check) {
  {
    SCOPED_TRACE("narrow");
    check([](std::string_view ascii) { return std::string(ascii); });
  }
  SCOPED_TRACE("wide");
  check([](std::string_view ascii) { return Wide(ascii); });
}

}  // namespace qxtest
