#pragma once

// The library's only copy of files and trees. A copy reads each entry through the handle that its
// folder reached it by and makes each entry of the copy relative to the folder that it made before,
// never through a link there, so that nobody who swaps a folder or a file for a link while it runs
// leads it out of its source, out of its copy, into its source or round in a circle. Each entry of
// the copy comes from one entry of the source: where the copy's folder takes two names of the
// source for one ("a.txt" and "A.TXT" from a folder that keeps case), the second fails the copy.
// Under Wine, which opens a host's link to a file as that file, each file that is read or
// overwritten is proved the entry under its name by a passing hard link in the copy's top
// (FilePin). Contents, attributes (read-only, hidden, system, archive, not indexed), times and
// empty folders are kept.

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
  /// Paths of the source and of the copy, links followed, must be shorter than MAX_PATH.
  bool within_max_path = false;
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
/// `with_parents`, it and the folders on the way are made if they are missing; otherwise a missing
/// one is ERROR_PATH_NOT_FOUND, as the system says.
std::optional<HeldFolder> OpenParentFolder(const std::wstring& name, bool with_parents);

/// The folder `name`, made if it is missing, relative to its parent and never through a link there:
/// the top of a copy. With `with_parents`, missing folders on the way are made. A root is opened.
std::optional<HeldFolder> MakeNamedFolder(const std::wstring& name, bool with_parents);

/// Why the tree of `from` may not be copied to the system name `copy` by `rules`, judged on the
/// folders themselves before anything is made: ERROR_INVALID_PARAMETER, at the top of the copy,
/// where a folder of the source is the copy or holds it under any name (a drive's, say);
/// ERROR_CANT_RESOLVE_FILENAME for a folder link in it that leads to a folder that holds the copy
/// or lies in it, or, unless `rules` leave them out, to a folder that it is inside;
/// ERROR_FILENAME_EXCED_RANGE, `within_max_path`, where a path of the source or of the copy would
/// be MAX_PATH characters or more. Nothing if none of that holds.
std::optional<CopyFault> ObjectionToCopying(const HeldFolder& from, const std::wstring& copy,
                                            const CopyRules& rules);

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

/// The same for the file open for reading as `source`, read from where it stands.
std::optional<CopyFault> CopyOpenFile(HANDLE source, const HeldFolder& to, std::wstring_view name,
                                      const CopyRules& rules);

/// Copies the file that the caller's name `from` leads to as the caller's name `to`, replacing a
/// file there, in the folder that holds `to`, which must exist. A name that ends in a separator
/// names no file and is refused with ERROR_INVALID_NAME. False on failure, with GetLastError()
/// saying why.
bool CopyFileAs(const std::wstring& from, const std::wstring& to);

}  // namespace qx::detail
