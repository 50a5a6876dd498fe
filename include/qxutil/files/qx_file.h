#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"
#include "qxutil/files/file_path.h"
#include "qxutil/files/qx_exception.h"

namespace qx {

/// The framework's operations on paths held as plain texts, for any thread. Only CopyFileW()
/// throws. Its rules for extensions and absolute paths are not those of FilePath.
///
/// Narrow texts are in the system code page, and a double-byte character counts as one. Use the
/// wide forms for names that the code page cannot hold. Both '\' and '/' separate.
class QX_API QXFile {
 public:
  // Texts

  /// What follows the last separator.
  static std::string ExtractFileName(const std::string& path);
  static std::wstring ExtractFileName(const std::wstring& path);

  /// The text up to and including the last separator; ".\" if there is none.
  static std::string ExtractFilePath(const std::string& path);
  static std::wstring ExtractFilePath(const std::wstring& path);

  /// What follows the name's last dot: "gz" for "a.tar.gz". Empty if the name has no dot.
  static std::string ExtractFileExt(const std::string& path);
  static std::wstring ExtractFileExt(const std::wstring& path);

  /// The path without that extension and its dot.
  static std::string ExcludeFileExt(const std::string& path);
  static std::wstring ExcludeFileExt(const std::wstring& path);

  /// ExcludeFileExt(), a dot and `extension`.
  static std::string ReplaceFileExt(const std::string& path, const std::string& extension);
  static std::wstring ReplaceFileExt(const std::wstring& path, const std::wstring& extension);

  /// What follows the first '/' after a leading "http://", which is the only scheme it knows. The
  /// whole text if there is no such '/'.
  static std::string ExtractUrlFilePath(const std::string& url);

  /// The path with single backslashes, no trailing one ("C:\" gives "C:"), and "." and ".."
  /// resolved: "C:/a//b/./c/../d/" gives "C:\a\b\d". A ".." never removes a drive, a leading '\' or
  /// "\\server\share", and is left alone if it ends a path that has no other.
  static std::string SimplifyDirectory(const std::string& path);

  /// True if a drive follows any leading white space: "D:x" is absolute, "\\server\share" is not.
  static bool IsAbsolute(const std::string& path);

  /// True if the path begins with a drive: a letter and a colon.
  static bool StartWindowsPanfu(const std::string& path);

  /// True if the name, which may be empty, has none of \ / : * ? " < > |.
  static bool IsValidFileName(const std::string& name);

  /// True if the extension is "exe", "bat" or "com" in any case.
  static bool CanExecutable(const std::string& path);

  // The program and the current folder

  /// The executable's full path; empty on failure.
  static std::string GetExePath();
  static std::wstring GetExePathW();
  static FilePath GetExeFilePath();

  /// Its folder, with a trailing backslash.
  static std::string GetExeDirPath();
  static std::wstring GetExeDirPathW();

  /// Its file name.
  static std::string GetExeName(bool with_extension);
  static std::wstring GetExeNameW(bool with_extension);

  /// The process's current folder; empty on failure.
  static std::string CurrentDirectory();
  static std::wstring CurrentDirectoryW();

  // What is at a path

  /// True if something is there whose stat() mode shares a bit with `mode`, such as _S_IFREG
  /// (0x8000) for a file or _S_IFDIR (0x4000) for a folder.
  static bool IsFileExist(const std::string& path, unsigned short mode);
  static bool IsFileExist(const std::wstring& path, unsigned short mode);

  /// The narrow form is IsFileExist(). The wide form ignores `mode`, and is true for a file only.
  static bool IsFileExistEx(const std::string& path, unsigned short mode);
  static bool IsFileExistEx(const std::wstring& path, unsigned short mode);

  /// True for a folder.
  static bool IsDirectoryExist(const std::string& path);
  static bool IsDirectoryExist(const std::wstring& path);

  /// True for a file or a folder.
  static bool PathFileExists(const std::string& path);
  static bool PathFileExists(const std::wstring& path);

  // Folders and files

  /// Makes one folder, whose parent must exist. True if a folder is there afterwards.
  static bool MakeDir(const std::string& path);

  /// Makes the folder at SimplifyDirectory(path) and its missing parents. True if a folder is there
  /// afterwards, except that "C:" and "C:\" give false.
  static bool MakeDirRecursive(const std::string& path);
  static bool MakeDirRecursive(const std::wstring& path);
  static bool MakeDirRecursive(const FilePath& path);

  /// Makes a folder and its missing parents, which only '\' separates here. True if a folder is
  /// there afterwards.
  static bool MakeSureDirExists(const wchar_t* path);

  /// Makes an empty file and its folders, unless the file exists. True if one is there afterwards.
  static bool MakeSureFileExist(const std::string& path);
  static bool MakeSureFileExist(const std::wstring& path);

  /// Appends the simplified paths of the files and folders in `folder`, each folder before what it
  /// holds. A junction or folder link inside is listed but not entered.
  static void ListDirectory(const std::string& folder, std::vector<std::string>& paths,
                            bool recursive);
  static void ListDirectory(const std::wstring& folder, std::vector<std::wstring>& paths,
                            bool recursive);

  /// Copies a file, or a folder's whole tree with what its links point to, so that `to` is the
  /// copy. The parent of `to` must exist. Files are overwritten, or, if `remove_first`, one that
  /// has other hard links is deleted and made anew, so that they keep their bytes. The copy keeps
  /// attributes (the read-only mark among them) and times.
  ///
  /// Throws QXFileException, naming the path at fault, at the first failure; what was copied stays.
  /// A `to` that is `from` or lies inside it, under whatever names (a drive that leads into `from`
  /// among them), is refused with ERROR_INVALID_PARAMETER before anything changes, and it is a
  /// failure if a subfolder's copy would be `from` itself. A link to a folder that the copy is
  /// already inside, or that holds `from`, is left out, since its copy would never end; one that
  /// leads into the copy or to a folder that holds it is a failure. Nothing is written through a
  /// link inside `to`: one there, a host's link to a file that Wine shows as the file too, fails
  /// with ERROR_CANT_ACCESS_FILE. Each entry of the copy comes from one entry of `from`: where the
  /// copy's folder takes two of its names for one, such as "a.txt" and "A.TXT" from a folder that
  /// keeps case, the second fails with ERROR_ALREADY_EXISTS, naming its path in the copy. A file
  /// named with a separator at its end is refused.
  ///
  /// Under Wine, which opens a host's link to a file as that file, each file of the tree that is
  /// read, and each file of the copy that is overwritten, gets a passing second name in the top
  /// folder of the copy, so that one swapped for such a link meanwhile is told from it. The host
  /// counts that as a change of the file.
  static void CopyFileW(const std::string& from, const std::string& to, bool remove_first);
  static void CopyFileW(const std::wstring& from, const std::wstring& to, bool remove_first);

  /// Deletes the file or empty folder at SimplifyDirectory(path), or if `recursive` as much of a
  /// tree as it can. 0 if it is gone; otherwise -1, also if nothing was there. Read-only files
  /// stay. A junction or a link, to a folder or a file, is removed, never what it points to; one
  /// that the system would take only as what it leads to (Wine, for a host's link) stays, with -1.
  ///
  /// A root is refused with -1 before anything is removed, under any of its names: "C:\", "C:",
  /// "C:\..", "\" (the current drive's), "\\?\C:\", "\??\C:", "\\server\share", a folder
  /// that is a root elsewhere and the like; so are device names such as "\\?\GLOBALROOT\...".
  static int RemoveFile(const std::string& path, bool recursive = false);
  static int RemoveFile(const std::wstring& path, bool recursive = false);

  /// 0 on success. Fails if something is at `to`.
  static int RenameFile(const std::string& from, const std::string& to);
  static int RenameFile(const std::wstring& from, const std::wstring& to);

  /// A path that is free now: `folder`, which must end in a separator, up to three characters of
  /// `prefix`, four hexadecimal digits and ".tmp". Nothing is created. Empty if an argument is, or
  /// if no free name is found.
  static std::wstring GetTempFileNameW(const std::wstring& folder, const std::wstring& prefix);

  /// Does nothing and returns 0: on Windows the extension decides.
  static int SetExecutable(const std::string& path, bool executable);

  // Contents

  /// The file's bytes; empty if it cannot be read to its end.
  static std::string Load2str(const std::string& path);
  static std::string Load2str(const std::wstring& path);

  /// Appends the file's bytes. False, with `bytes` unchanged, if it cannot be read to its end.
  static bool Load2str(const std::string& path, std::vector<char>& bytes);
  static bool Load2str(const std::wstring& path, std::vector<char>& bytes);

  /// Creates or replaces the file. 0 if all was written; otherwise -1.
  static int Save2file(const std::string& path, const std::string& bytes);
  static int Save2file(const std::wstring& path, const std::string& bytes);
  static int Save2file(const std::string& path, const char* bytes, size_t size);
  static int Save2file(const std::wstring& path, const char* bytes, size_t size);

  /// The stream's position; 0xFFFFFFFF unless it is open on a regular file.
  static uint32_t GetFilePos(FILE* file);

  /// The size of a file below 2 GiB, leaving the position as it was. 0 for null.
  static int32_t GetFileSize(FILE* file);
};

}  // namespace qx
