#pragma once

// Reading a file's version resource, which may be anybody's and so may be damaged. The Find
// functions take a block as GetFileVersionInfoW() fills it, or null, in which they find nothing.
// What they return points into the block.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"

namespace qx::detail {

using VersionBlock = ScopedResource<void*, std::free>;

struct VersionResource {
  bool exists = false;      ///< The system found one in the file.
  VersionBlock block = {};  ///< Empty if it does not exist, or could not be read.
};

VersionResource ReadVersionResource(const std::wstring& file);

struct VersionTranslation {
  uint16_t language;
  uint16_t code_page;
};

/// The whole entries of the translation table, which may have none; nullopt if there is no table.
std::optional<std::span<const VersionTranslation>> FindTranslations(const void* block);

/// Null if it is missing or incomplete.
const VS_FIXEDFILEINFO* FindFixedFileInfo(const void* block);

/// The query for FindVersionText(): "\StringFileInfo\040904b0\FileVersion".
std::wstring VersionTextQuery(int language, int code_page, const std::wstring& name);

/// The text up to its first NUL, within the length that the resource states for it.
std::optional<std::wstring_view> FindVersionText(const void* block, const std::wstring& query);

}  // namespace qx::detail
