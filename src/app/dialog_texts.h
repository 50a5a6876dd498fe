#pragma once

// The lists of NUL-ended texts that the system's file dialogs take and give.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "qxutil/app/dialogs.h"

namespace qx::detail {

/// The filter text, with all of its NULs counted in its size.
std::wstring FilterText(const std::vector<fw::Dlg_utils::FilterInfo>& filters);

struct FileSelection {
  std::wstring folder;  ///< Ends in a backslash, unless it is empty.
  std::vector<std::wstring> names;
};

/// Reads the buffer of a multiple selection, in which the first name begins at `name_offset`. It
/// holds either one full path, or a folder followed by several names.
FileSelection ParseSelection(std::wstring_view buffer, size_t name_offset);

}  // namespace qx::detail
