#pragma once

// The library's only copy of files and trees. A copy reads each entry through the handle that its
// folder reached it by and makes each entry of the copy relative to the folder that it made before,
// never through a link there, so that nobody who swaps a folder for a link while it runs leads it
// out of its source, out of its copy, into its source or round in a circle. Contents, attributes
// (read-only, hidden, system, archive, not indexed), times and empty folders are kept.

#include <optional>
#include <string>
#include <string_view>

#include "files/held_folder.h"
#include "qxutil/base/windows.h"

namespace qx::detail {

/// Where copies differ.
struct CopyRules {
  /// Copies the subfolders too, and what folder links lead to; otherwise only the files directly in
  /// the top folder.
  bool with_subfolders = true;
  /// A file already in the copy's place is removed and made anew, rather than overwritten.
  bool remove_first = false;
  /// A folder link that leads to a folder that the copy is inside is left out; otherwise it fails
  /// the copy, as a link that leads into the copy or to a folder that holds it always does.
  bool leave_out_loops = false;
  /// Each file is read back and compared with what was read from its source.
  bool read_back = false;
};

/// Where and why a copy failed.
struct CopyFault {
  std::wstring relative;  ///< Below the top, such as "a\b.txt"; empty for the top itself.
  bool in_copy = false;   ///< The copy's entry was at fault, not the source's.
  DWORD error = ERROR_SUCCESS;
};

/// The folder that the caller's system name `name` leads to, links followed, held and checked to be
/// that folder.
std::optional<HeldFolder> OpenNamedFolder(const std::wstring& name);

/// The folder that holds the system name `name`, as OpenNamedFolder() holds it. With
/// `with_parents`, it and the folders on the way are made if they are missing.
std::optional<HeldFolder> OpenParentFolder(const std::wstring& name, bool with_parents);

/// The folder `name`, made if it is missing, relative to its parent and never through a link there:
/// the top of a copy. With `with_parents`, missing folders on the way are made. A root is opened.
std::optional<HeldFolder> MakeNamedFolder(const std::wstring& name, bool with_parents);

/// Why the tree of `from` may not be copied to the system name `copy` before anything is made:
/// ERROR_CANT_RESOLVE_FILENAME for a folder link in it that leads to a folder that it is inside,
/// that holds the copy or lies in it, ERROR_FILENAME_EXCED_RANGE where a path of the source or of
/// the copy, links followed, would be MAX_PATH characters or more; nothing if none of that holds.
std::optional<DWORD> ObjectionToCopying(const HeldFolder& from, const std::wstring& copy);

/// Copies what the folder `from` holds into the folder `to`, whose name is `copy`, by `rules`.
/// Nothing if it did all of it; what was copied before a fault stays.
std::optional<CopyFault> CopyTree(const HeldFolder& from, const HeldFolder& to,
                                  const std::wstring& copy, const CopyRules& rules);

/// Gives the folder `to` the attributes and times of the folder `from`.
bool CopyFolderLook(const HeldFolder& from, const HeldFolder& to);

/// Copies the file that the system name `from` leads to into the folder `to`, as its entry `name`.
/// Nothing if it did; otherwise the fault, whose `relative` is empty.
std::optional<CopyFault> CopyNamedFile(const std::wstring& from, const HeldFolder& to,
                                       std::wstring_view name, const CopyRules& rules);

}  // namespace qx::detail
