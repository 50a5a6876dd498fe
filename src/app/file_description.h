#pragma once

#include <string>

namespace qx::detail {

struct FileDescription {
  bool found = false;
  std::wstring text;  ///< The item, or else one of "ERROR1" to "ERROR6".
};

/// GetFileDescription(), with a failure told apart from an item's text.
FileDescription DescribeFile(const std::wstring& file, const std::wstring& item);

}  // namespace qx::detail
