#pragma once

// Questions about one entry of the file system, and making and removing one.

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

bool Exists(const std::wstring& path);
bool IsFile(const std::wstring& path);

/// True also for a link to a folder.
bool IsFolder(const std::wstring& path);

/// True for a junction, a mount point or a symbolic link to a folder.
bool IsFolderLink(const std::wstring& path);

/// True if the system says that nothing is there. An entry that cannot be examined neither Exists()
/// nor IsMissing().
bool IsMissing(const std::wstring& path);

/// The absolute form of `path`, of any length, with backslashes. Only a drive's root ends in one.
/// Empty if `path` is empty, holds a NUL or is refused by the system.
std::wstring FullPath(const std::wstring& path);

/// True if `path` names an entry below a root, which may be emptied or removed without emptying a
/// whole drive or share. False for a root under any of its names (IsRootPath() of its full form),
/// for a bare drive such as "C:", which is its current folder but which a listing reads as its
/// root, and for a path without a full form.
bool IsBelowRoot(const std::wstring& path);

/// True if both paths lead to one existing entry: links, short names and mapped drives are seen
/// through.
bool IsSameEntry(const std::wstring& a, const std::wstring& b);

/// True if `path`, which need not exist, is `entry` or lies below it, under whatever names.
bool IsSameOrInside(const std::wstring& path, const std::wstring& entry);

/// Makes one folder. True if a folder is there afterwards, whoever made it.
bool MakeFolder(const std::wstring& path);

/// The same after making its missing parents, which only '\' separates. False for the empty path.
bool MakeFolderChain(std::wstring_view path);

/// Removes an empty folder, or a folder link without touching what it points to.
bool RemoveFolder(const std::wstring& path);

/// Makes an empty file. True also if a file is there already, which is left as it is.
bool MakeFileIfMissing(const std::wstring& path);

}  // namespace qx::detail
