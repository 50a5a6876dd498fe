#pragma once

// Questions about one entry of the file system, and making one.

#include <string>
#include <string_view>

#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"

namespace qx::detail {

inline constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
inline constexpr DWORD kShareAll = kShareReadWrite | FILE_SHARE_DELETE;

/// CreateFileW() without security attributes or a template.
ScopedKernelHandle OpenEntry(const std::wstring& path, DWORD access, DWORD sharing,
                             DWORD disposition = OPEN_EXISTING, DWORD flags = 0);

/// Opens a file or a folder only to ask the system about it; links on the way and at the end are
/// followed.
ScopedKernelHandle OpenToExamine(const std::wstring& path);

/// Where the system says an open entry really is, links resolved, under the kind of volume name
/// that GetFinalPathNameByHandleW() is asked for. Empty if it cannot say.
std::wstring FinalNameOf(const ScopedKernelHandle& entry, DWORD volume_name = VOLUME_NAME_DOS);

/// Where the system says an open entry is: its device's name and its path there, such as
/// "\Device\HarddiskVolume3\a\b.txt", links resolved (Wine names a drive "\??\C:"). One
/// question to the system, so cheap enough to ask of every entry that a walk reaches. Empty if it
/// cannot say.
std::wstring ObjectNameOf(const ScopedKernelHandle& entry);

/// True if `entry_name`, an ObjectNameOf(), names the entry `name` of the folder whose
/// ObjectNameOf() is `folder_name`: the folder's part as the system compares names, the entry's own
/// letter for letter, since a folder that keeps case may hold "a.txt" beside "A.TXT".
bool IsNamedIn(std::wstring_view entry_name, std::wstring_view folder_name, std::wstring_view name);

/// True where the system opens a host's symbolic link to a file as that file however it is asked,
/// and lists it as one (Wine). There it places a handle by reading its name again a moment after
/// the open, so that a second process that swaps the file for such a link in that moment goes
/// unseen by the place; only a hard link made from the place tells which entry stood there.
bool OpensLinksToFilesAsFiles();

/// The one name under which the system is asked about, and acts on, what a caller's `path` names,
/// so that what is judged is what is acted on. "\\?\" and "\??\" names, which the system takes as
/// they stand, keep their text; "\\.\" names and plain ones get their full form from the system and
/// then "\\?\" in front ("\\?\UNC\" for a server's). No separator ends it, except a drive's root.
/// Empty, with ERROR_INVALID_NAME, for the empty path, a NUL, and a name taken as it stands whose
/// components are empty, "." or "..", or which holds '/': systems disagree on what those name.
std::wstring SystemName(const std::wstring& path);

/// SystemName(`path`) of an entry that a remover may take: empty, with ERROR_ACCESS_DENIED, unless
/// IsBelowRoot(). A bare drive such as "C:" is refused as well, as a name of its root. A name that
/// has no SystemName() keeps that refusal, ERROR_INVALID_NAME.
std::wstring RemovableName(const std::wstring& path);

/// SystemName(`path`) of a folder to empty: a folder link given as the folder is followed, and its
/// target is what is judged and emptied. Empty, with ERROR_ACCESS_DENIED, unless that target
/// IsBelowRoot(); a bare drive is refused.
std::wstring NameToEmpty(const std::wstring& path);

/// A system name as a plain path for the shell, "C:\a" or "\\server\share\a". Empty, with
/// ERROR_INVALID_NAME, unless the system reads that back as the same name (a trailing dot or space
/// or a device's name would change it), it holds no wildcard and it is shorter than MAX_PATH.
std::wstring ShellName(const std::wstring& system_name);

/// The name of `entry` within the folder `system_name`.
std::wstring ChildName(const std::wstring& system_name, std::wstring_view entry);

// The questions below take system names.

bool Exists(const std::wstring& path);
bool IsFile(const std::wstring& path);

/// True also for a link to a folder.
bool IsFolder(const std::wstring& path);

/// True for a junction, a mount point or a symbolic link to a folder.
bool IsFolderLink(const std::wstring& path);

/// True if the system says that nothing is there. An entry that cannot be examined neither Exists()
/// nor IsMissing().
bool IsMissing(const std::wstring& path);

/// The absolute form of a caller's `path`, of any length, with backslashes, as GetFullPathNameW()
/// gives it. Only a drive's root ends in one. Empty if `path` is empty, holds a NUL or is refused
/// by the system.
std::wstring FullPath(const std::wstring& path);

/// True if the text of the system name `name` alone says that it lies on a drive, a volume or a
/// share and is not the root of one: the part of IsBelowRoot() that asks the system nothing.
bool IsNamedBelowRoot(std::wstring_view name);

/// True if the system name `name` leads to an entry on a drive, a volume or a share that is not the
/// root of one, so that it may be emptied or removed without emptying all of it. A folder link
/// below a root counts as the link; any other entry is asked where it really is, so that a folder
/// that is a root under another name is refused too. False for devices ("\\?\GLOBALROOT\..."),
/// whose roots cannot be told.
bool IsBelowRoot(const std::wstring& name);

/// True if the open folder `folder` is the root of a drive, a volume, a mount point or the share on
/// which the system name `judged_name` lies, under whatever name or link it was reached: judged on
/// the handle, by where the system says it is on its volume and by its number against that of each
/// drive letter's root and of that share on the same volume, so that nothing swapped in since the
/// name was judged can matter. Where the volumes' serial numbers differ (Wine reads a handle's off
/// the name that it recorded, which a link swapped during the open can make another entry's), the
/// same number on a file system of the same size counts as the same folder. A folder that cannot
/// be examined counts as a root.
bool IsRootFolder(const ScopedKernelHandle& folder, const std::wstring& judged_name);

/// True if both paths lead to one existing entry: links, short names and mapped drives are seen
/// through.
bool IsSameEntry(const std::wstring& a, const std::wstring& b);

/// True if `path`, which need not exist, is `entry` or lies below it, under whatever names.
bool IsSameOrInside(const std::wstring& path, const std::wstring& entry);

/// Makes one folder. True if a folder is there afterwards, whoever made it.
bool MakeFolder(const std::wstring& path);

/// The same after making its missing parents, which only '\' separates. False for the empty path.
bool MakeFolderChain(std::wstring_view path);

/// Opens the folder link `path` itself with `access`, never what it leads to. Invalid, with
/// ERROR_NOT_SUPPORTED, where the system gives only the target (Wine, for a host's link).
ScopedKernelHandle OpenFolderLinkItself(const std::wstring& path, DWORD access);

/// Makes an empty file. True also if a file is there already, which is left as it is.
bool MakeFileIfMissing(const std::wstring& path);

}  // namespace qx::detail
