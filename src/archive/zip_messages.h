#pragma once

#include <string_view>

#include "qxutil/archive/zip_types.h"

namespace qx::detail::zip {

/// The text, in ASCII, that each side gives for a result code.
std::string_view ReadingMessage(ZipResult code);
std::string_view WritingMessage(ZipResult code);

}  // namespace qx::detail::zip
