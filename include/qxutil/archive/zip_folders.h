#pragma once

// Whole folder trees into and out of ZIP archives. `target_folder` is made if it is missing, and is
// the current folder if it is empty. `password` may be null or empty for none.

#include <string>

#include "qxutil/archive/zip_types.h"
#include "qxutil/base/export.h"

namespace fw {

/// Packs everything below `folder`, following links, into the new archive `archive_name` in
/// `target_folder`, which must not lie in the tree. A link to a folder that the walk is already
/// inside, such as an ancestor, is stored as an empty folder. It stops at the first failure and
/// returns it; the archive then holds what came before. kZipCannotOpen for a folder that cannot be
/// listed.
QX_API qx::ZipResult CompressDirToZip(const std::wstring& folder, const std::wstring& archive_name,
                                      const std::wstring& target_folder, const char* password);

/// Extracts every entry that it can, replacing existing files, and returns the first failure.
///
/// No name leads out of `target_folder`, which is taken as its name leads: an entry whose name, as
/// GetZipItem() gives it, has a ':', a device name or a component such as "..", or whose way
/// passes through a link, a junction or a mount point below `target_folder`, one that stands there
/// already or one that takes a folder's place meanwhile, is skipped and counts as kZipCannotOpen.
/// Each folder is made in the one above it and each file in its folder, so that nothing is written
/// elsewhere. A file that is replaced is never a link, nor what a host's link to a file that Wine
/// shows as the file leads to; under Wine it gets a passing second name in `target_folder`, so that
/// one swapped for such a link meanwhile is told from it.
QX_API qx::ZipResult ExtractZipToDir(const std::wstring& archive, const std::wstring& target_folder,
                                     const char* password);

}  // namespace fw
