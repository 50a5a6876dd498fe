#pragma once

// Blocking operations on files and folders, for any thread; FileUtilProxy runs some on another.
// Nothing here throws or logs. After a failure GetLastError() says why, and the outputs are as they
// were unless the function says otherwise.

#include <cstdint>
#include <cstdio>
#include <string>

#include "qxutil/base/export.h"
#include "qxutil/base/time.h"
#include "qxutil/base/windows.h"
#include "qxutil/files/file_path.h"
#include "qxutil/files/platform_file.h"

namespace qx::file_util {

// What is at a path

/// True if a file or a folder is there.
QX_API bool PathExists(const FilePath& path);
QX_API bool DirectoryExists(const FilePath& path);

/// True if the existing file can be written to, or the existing folder added to.
QX_API bool PathIsWritable(const FilePath& path);

/// Always false, also for junctions and symbolic links.
QX_API bool IsLink(const FilePath& path);

/// Fills all of `info` but `is_symbolic_link`.
QX_API bool GetFileInfo(const FilePath& path, PlatformFileInfo* info);

/// The size in bytes; 0 for a folder.
QX_API bool GetFileSize(const FilePath& path, int64_t* size);

/// When a file was created, in local time.
QX_API bool GetFileCreationLocalTime(const std::wstring& path, SYSTEMTIME* time);
QX_API bool GetFileCreationLocalTimeFromHandle(HANDLE file, SYSTEMTIME* time);

/// Sets the times of an existing file, not a folder.
QX_API bool TouchFile(const FilePath& path, const Time& last_accessed, const Time& last_modified);

/// TouchFile() with `time` for both: the access time changes too.
QX_API bool SetLastModifiedTime(const FilePath& path, const Time& time);

/// True if the entry was last written at or after `cutoff`.
QX_API bool HasFileBeenModifiedSince(const WIN32_FIND_DATAW& entry, const Time& cutoff);

/// How many files and folders directly in `folder` were created at or after `time`.
QX_API int CountFilesCreatedAfter(const FilePath& folder, const Time& time);

/// Also true if `folder` is missing or cannot be listed.
QX_API bool IsDirectoryEmpty(const FilePath& folder);

/// The total size of the files at any depth below `folder`, as a recursive FileEnumerator finds
/// them: what folder links lead to counts too, but no folder twice on one path, and nothing below
/// a folder that was swapped for a link after it was listed.
QX_API int64_t ComputeDirectorySize(const FilePath& folder);

/// The total size of the files directly in `folder` whose names match `pattern`, such as "*.log".
QX_API int64_t ComputeFilesSize(const FilePath& folder, const FilePath::StringType& pattern);

// Forms of a path

/// True if the base name is "." or "..", respectively.
QX_API bool IsDot(const FilePath& path);
QX_API bool IsDotDot(const FilePath& path);

/// True if the text's last character is '\' or '/'.
QX_API bool EndsWithSeparator(const FilePath& path);

/// Adds a backslash unless the path ends in a separator. False if no folder is there.
QX_API bool EnsureEndsWithSeparator(FilePath* path);

/// Resolves ".", ".." and the current folder in the text; nothing need exist. False if the result
/// has MAX_PATH characters or more.
QX_API bool AbsolutePath(FilePath* path);

/// True if the AbsolutePath() of `child` goes on from that of `parent` after a backslash, ignoring
/// ASCII case: "C:\a" contains "C:\a\b" and also "C:\a\". Links are not resolved, and no path
/// contains itself.
QX_API bool ContainsPath(const FilePath& parent, const FilePath& child);

/// The kernel's name for a file, such as "\Device\HarddiskVolume2\a.txt", with links resolved.
/// False for an empty file and for a folder.
QX_API bool NormalizeToNativeFilePath(const FilePath& path, FilePath* native_path);

/// Turns such a name into one under a drive letter. False if its device has no letter.
QX_API bool DevicePathToDriveLetterPath(const FilePath& device_path, FilePath* drive_path);

/// The two steps above in turn: the one true name of a file that is not empty.
QX_API bool NormalizeFilePath(const FilePath& path, FilePath* real_path);

/// The current folder, which all threads share. Only a root ends in a separator.
QX_API bool GetCurrentDirectoryW(FilePath* folder);
QX_API bool SetCurrentDirectoryW(const FilePath& folder);

// Contents

/// Reads the whole file and appends it to `contents`, which may be null to only test that it reads.
/// False if the file cannot be opened or a read fails.
QX_API bool ReadFileToString(const FilePath& path, std::string* contents);

/// Reads the first `size` bytes and returns `size`. -1 on failure, and also if the file is shorter,
/// in which case its bytes are still in `data`.
QX_API int ReadFile(const FilePath& path, char* data, int size);

/// Creates or replaces the file. Returns `size`, or -1 unless all of it was written.
QX_API int WriteFile(const FilePath& path, const char* data, int size);

/// Adds to a file, which must exist. Returns `size`, or -1 unless all of it was written.
QX_API int AppendToFile(const FilePath& path, const char* data, int size);

/// True if both files can be read and have the same bytes.
QX_API bool ContentsEqual(const FilePath& a, const FilePath& b);

/// ContentsEqual(), ignoring carriage returns at the ends of lines. A final line feed matters.
QX_API bool TextContentsEqual(const FilePath& a, const FilePath& b);

/// As fopen(), leaving others free to read and write the file. Null on failure.
QX_API FILE* OpenFile(const FilePath& path, const char* mode);

/// True if `file` is null or closes without an error.
QX_API bool CloseFile(FILE* file);

/// Cuts the file at the stream's position, which must be below 2 GiB. False for null.
QX_API bool TruncateFile(FILE* file);

/// The deleter for `std::unique_ptr<FILE, ScopedFILEClose>`.
struct QX_API ScopedFILEClose {
  void operator()(FILE* file) const { CloseFile(file); }
};

// Creating, copying, moving and deleting
//
// Except for CreateDirectoryW() and ReplaceFileW(), these refuse a path of MAX_PATH characters or
// more. None shows a window.

/// Makes the folder and its missing parents. True if a folder is there afterwards.
QX_API bool CreateDirectoryW(const FilePath& path);

/// Deletes for good, read-only files included. True if nothing is left at `path`, so also if
/// nothing was there. The empty path, a bare drive such as "C:", a root under any name ("\\?\C:",
/// "\??\C:\", "\\.\C:", "\??\UNC\server\share", a folder that is a root elsewhere) and device
/// names such as "\\?\GLOBALROOT\..." are refused before anything is touched. A name is read as
/// the system reads it: "dir " and "dir." are "dir".
///
/// Unless `recursive`, a folder must be empty. Wildcards in the last component match files, and
/// folders too if `recursive`; a pattern whose folder is a root, under any name or through any link
/// ("C:\*", "C:*" where C:'s current folder is its root, "\*.txt"), is refused with
/// ERROR_ACCESS_DENIED, with nothing removed. A junction or a link, to a folder or a file, is
/// removed, never what it points to; one that the system would take only as what it leads to
/// (Wine, for a host's link) stays, and the deletion fails. A root is also judged on the folder
/// that is opened to be emptied, so that no name swapped meanwhile leads there. A tree of any depth
/// is deleted without the shell.
QX_API bool Delete(const FilePath& path, bool recursive);

/// Has the system delete a file or empty folder when it next starts. Needs an administrator.
QX_API bool DeleteAfterReboot(const FilePath& path);

/// Moves a file or folder, also to another volume, replacing a file at `to`. A folder that cannot
/// simply be renamed is copied as a recursive CopyDirectory() copies, and so *into* an existing
/// folder `to`, and only then removed as a recursive Delete() removes; a file that cannot be
/// renamed onto another volume is copied with its attributes and times, and then removed. After a
/// failure GetLastError() says why the renaming failed; what was copied before it stays, and the
/// source is kept whole.
///
/// The source is judged once, on the handle that the move then acts through: it is opened as the
/// entry that its folder lists under its name, never through a link there, so that a source swapped
/// for a link meanwhile is not what moves or is copied. A root under any name, or however it is
/// reached, is refused with ERROR_ACCESS_DENIED. A link moves as the link, never what it leads to,
/// and is never copied; where the system could only move its target it is refused: a host's link
/// to a folder under Wine with ERROR_NOT_SUPPORTED, and one to a file, which Wine shows as that
/// file, with ERROR_CANT_ACCESS_FILE. Links in the names' folders are followed, as in any name that
/// a caller gives. A name that ends in a separator names a folder: a file is refused under one, as
/// `from` or `to`, with ERROR_INVALID_NAME, as is a source with wildcards.
///
/// Wine falls short of that while another process swaps a link in for the source: it renames by
/// the name that it opened, and so moves a link swapped in meanwhile, as the link; and it may open
/// a host's link to a file as the file it leads to, so that a move of a file onto another volume
/// may copy that file, which stays where it is.
QX_API bool Move(const FilePath& from, const FilePath& to);

/// Puts the file `from` in the place of `to`, which need not exist. A replaced file's creation time
/// and access rights carry over where they can. A name that ends in a separator is refused with
/// ERROR_INVALID_NAME.
QX_API bool ReplaceFileW(const FilePath& from, const FilePath& to);

/// Copies one file with its attributes and times, replacing a file at `to`. The file is made in the
/// folder of `to`, which is opened once, and never through a link there: one there, a host's link
/// to a file that Wine shows as the file too, is refused with ERROR_CANT_ACCESS_FILE. A missing
/// folder is ERROR_PATH_NOT_FOUND, as the system says. A name that ends in a separator is refused
/// with ERROR_INVALID_NAME, with nothing made.
QX_API bool CopyFileW(const FilePath& from, const FilePath& to);

/// Copies a folder, replacing files of the same names. The copy keeps contents, attributes
/// (read-only, hidden, system, archive, not indexed), times and empty folders. True only once each
/// file has been read back and found equal; what was copied before a failure stays.
///
/// If `recursive`, the copy is `to` itself, or goes into `to` if that is an existing folder. A root
/// has no name of its own: what it holds goes into `to`. It is refused if it would be the source,
/// lie inside it or hold it, under whatever names, if a folder link in the tree leads back to a
/// folder that holds it, and if a path of the copy, links followed, would be MAX_PATH characters
/// or more. Otherwise only the files directly in `from` are copied, into `to`, which is made if it
/// is missing; "C:" is drive C:'s current folder.
///
/// Links in the names given are followed once, when the names are judged. From then on each entry
/// of the source is read through the folder that listed it, and each entry of the copy is made
/// relative to the folder that the copy made or found before it, so that a folder swapped for a
/// link meanwhile leads it nowhere else. A link in the source is followed, judged where it leads
/// when it is met; nothing is written through a link in the copy, where an entry that is not a
/// plain folder or file of the kind copied fails it, a link with ERROR_CANT_ACCESS_FILE. Each
/// entry of the copy comes from one entry of the source: where the copy's folder takes two names
/// of the source for one, such as "a.txt" and "A.TXT" from a folder that keeps case, the copy
/// fails at the second with ERROR_ALREADY_EXISTS. Under Wine, which opens a host's link to a file
/// as that file, each file that is read or overwritten gets a passing second name in the copy's top
/// folder, so that one swapped for such a link meanwhile is told from it; the host counts that as a
/// change of the file.
QX_API bool CopyDirectory(const FilePath& from, const FilePath& to, bool recursive);

/// A recursive CopyDirectory() and, only if that succeeds, a recursive Delete() of `from`.
QX_API bool CopyAndDeleteDirectory(const FilePath& from, const FilePath& to);

// Temporary files and free names
//
// The caller deletes what these make. The `executable` arguments are ignored.

/// The user's temporary folder, without a trailing separator.
QX_API bool GetTempDir(FilePath* folder);
QX_API bool GetShmemTempDir(FilePath* folder, bool executable);

/// Makes an empty file with a new name in `folder`.
QX_API bool CreateTemporaryFileInDir(const FilePath& folder, FilePath* path);

/// The same in the temporary folder. If the file cannot be made, `path` is left naming that folder.
QX_API bool CreateTemporaryFile(FilePath* path);

/// Make such a file and open it in mode "wb+". Null on failure.
QX_API FILE* CreateAndOpenTemporaryFileInDir(const FilePath& folder, FilePath* path);
QX_API FILE* CreateAndOpenTemporaryFile(FilePath* path);
QX_API FILE* CreateAndOpenTemporaryShmemFile(FilePath* path, bool executable);

/// Makes a folder named "<prefix><process id>_<random number>" in `base`, which must exist.
QX_API bool CreateTemporaryDirInDir(const FilePath& base, const FilePath::StringType& prefix,
                                    FilePath* path);

/// The same in the temporary folder.
QX_API bool CreateNewTempDirectory(const FilePath::StringType& prefix, FilePath* path);

/// 0 if `path` is free; otherwise the least N up to 100 for which "name (N).ext" is, or -1. A name
/// is also taken if it exists with `suffix` after it.
QX_API int GetUniquePathNumber(const FilePath& path, const FilePath::StringType& suffix);

}  // namespace qx::file_util
