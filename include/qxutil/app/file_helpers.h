#pragma once

// The framework's helpers for files and folders. They keep no state and any thread may call them.
//
// An int result is 1 for yes or success, and otherwise 0. Work that was done before a failure is
// not undone. No text pointer may be null unless the function says so. A folder link (a junction or
// a symbolic link) that is found inside a tree is never entered.

#include <cstdio>
#include <string>
#include <vector>

#include "qxutil/base/export.h"

namespace fw::system_util {

// Testing and creating

/// Whether anything is at `path`: despite their names, all four accept files and folders alike. A
/// narrow path is in the system's ANSI code page.
QX_API int IsExistDerectory(const wchar_t* path);
QX_API int IsExistDerectory(const char* path);
QX_API int IsExistFile(const wchar_t* path);
QX_API int IsExistFile(const char* path);

/// Makes the folder and its missing parents. True if a folder is there afterwards; false for null.
/// A narrow path is in code page 936, unless it names an existing folder in the system's.
QX_API bool MakeSureDirExist(const wchar_t* path);
QX_API bool MakeSureDirExist(const char* path);

/// The same, but it makes only the parents that '\' separates, not '/'.
QX_API int MakeSureDirExists(const wchar_t* path);

/// Makes an empty file unless something is at `path`, which it never changes. Only a failure sets
/// `error`, to the system's code.
QX_API int MakeSureFileExist(const wchar_t* path, unsigned long& error);

// Listing
//
// These append to their lists, in the system's order. All texts are in the system's ANSI code page,
// which may not hold every name.

/// The names of the files, not the folders, that match `prefix` + "*", provided that `prefix`
/// itself exists. No separator is added: to list a folder, end it with a backslash.
QX_API void GetDirFileNameList(const std::string& prefix, std::vector<std::string>& names);

/// Those of them whose text after the last dot is exactly `extension`, letter case included. A name
/// without a dot is compared whole.
QX_API void GetDirFileNameListByExtName(const std::string& prefix, const std::string& extension,
                                        std::vector<std::string>& names);

/// Everything below `folder`, each folder after its contents. Names and paths with the same index
/// belong together, and each path begins with `folder` as it was given and a backslash.
QX_API void GetFixPathAllFileInfo(std::string folder, std::vector<std::string>& file_paths,
                                  std::vector<std::string>& file_names,
                                  std::vector<std::string>& folder_names,
                                  std::vector<std::string>& folder_paths);

// Deleting
//
// A narrow path is in code page 936. The empty path deletes nothing, and neither does a root under
// any of its names: "C:\", "C:", "\", "C:\sub\..", "\\?\C:\", "\??\C:", "\\server\share",
// a folder that is a root elsewhere and the like, nor a device name ("\\?\GLOBALROOT\..."). A
// name is read as the system reads it: "dir " and "dir." are "dir". A folder link given as the
// folder to empty is followed, and what it leads to is judged and emptied; given to DelAllFolder()
// or DeleteFolder(), only the link goes. A root is judged on the folder that is held to be emptied
// or removed, so that no name swapped meanwhile leads there. But for DelAllFolder(), which hands
// its name to the shell, a link to a file, in a tree or given by name, goes as the link and never
// with what it leads to: where the system would take only that (Wine, for a host's link) it stays,
// and the call reports no success.

/// Deletes every file below `folder` for good, and keeps the folders and folder links. It stops at
/// the first file that cannot be deleted, logs that and returns 0. Also 0 if `folder`, or a folder
/// in it, cannot be listed.
QX_API int CleanFileInPath(const wchar_t* folder);

/// Empties `folder` as far as it can: files are deleted for good, and then folders are recycled.
QX_API void CleanDirPathAll(std::string folder);

/// Moves a file or a whole tree to the recycle bin, or deletes it where there is none. It takes no
/// wildcards. A tree with a path of MAX_PATH characters or more is left whole, since the shell
/// cannot take it; CleanDirPathAll() leaves such folders too.
QX_API void DelAllFolder(std::string path);

/// Deletes a tree for good, as far as it can: read-only and open files stay, with their folders.
/// 1 only if `folder` itself was removed. If it is a link, only the link goes. 0 for a root.
QX_API int DeleteFolder(const wchar_t* folder);

/// Deletes one file for good, or a link to a file as the link. Read-only files and folders stay.
/// On failure GetLastError() says why: ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND where nothing
/// is there, and ERROR_CANT_ACCESS_FILE for a link that the system would open only as what it
/// leads to (Wine, for a host's link), which stays.
QX_API bool DeleteFileW(const std::wstring& path);

// Single files

/// Copies a file with its attributes and times, replacing one at `to`, as
/// qx::file_util::CopyFileW() does: never through a link at `to` (ERROR_CANT_ACCESS_FILE), and
/// ERROR_PATH_NOT_FOUND where the folder is missing. On failure GetLastError() says why.
QX_API bool CopyFileW(const std::wstring& from, const std::wstring& to);

/// Replaces `content` with the file's bytes. A failure leaves it as it was.
QX_API bool ReadFile(const std::wstring& path, std::string& content);

/// Creates or replaces the file. True if every byte was written.
QX_API bool WriteFile(const std::wstring& path, const std::string& content);

/// The same as qx::QXFile::GetFileSize().
QX_API long GetFileSize(FILE* stream);

/// 1 if `second` was written later than `first`, 0 if at the same time and 0xFFFFFFFF if earlier.
/// Any other result is the system's error code for the first thing that failed, such as
/// ERROR_SHARING_VIOLATION for a file that somebody has open for writing.
QX_API unsigned long CompareFileLastModifyTime(const wchar_t* first, const wchar_t* second);

/// A text of the file's version resource, such as "FileVersion", with every ',' turned into '.'.
/// A failure gives one of these in its place:
///
///     "ERROR1"  there is no such resource       "ERROR4"  it has no translation, or several
///     "ERROR2"  it cannot be read               "ERROR5"  `item` is too long
///     "ERROR3"  it has no translation table     "ERROR6"  it has no such item
QX_API std::wstring GetFileDescription(const wchar_t* file, const wchar_t* item);

}  // namespace fw::system_util

namespace fw::File_utils {

/// The same as their namesakes in fw::system_util.
QX_API int MakeSureDirExists(const wchar_t* path);
QX_API long GetFileSize(FILE* stream);

}  // namespace fw::File_utils
