#include <io.h>
#include <sys/stat.h>

#include "files/entries.h"
#include "files/folder_walk.h"
#include "files/path_text.h"
#include "files/whole_file.h"
#include "qxutil/files/guid.h"
#include "qxutil/files/qx_file.h"
#include "qxutil/strings/code_pages.h"
#include "qxutil/strings/letter_case.h"
#include "qxutil/strings/utf_conversions.h"

namespace qx {
namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = -1;

constexpr size_t kTempPrefixLength = 3;
constexpr size_t kTempDigits = 4;
constexpr int kTempNameAttempts = 10'000;

int ResultCode(bool succeeded) { return succeeded ? kSuccess : kFailure; }

// The mode that stat() reports, or 0 if nothing is there. stat() itself fails for "dir\" and "C:".
unsigned StatMode(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;

  const bool is_folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const std::wstring extension = MakeLowerString(QXFile::ExtractFileExt(path));
  const bool runs =
      extension == L"exe" || extension == L"com" || extension == L"bat" || extension == L"cmd";
  const unsigned owner = _S_IREAD | (attributes & FILE_ATTRIBUTE_READONLY ? 0 : _S_IWRITE) |
                         (is_folder || runs ? _S_IEXEC : 0);
  const unsigned group = owner >> 3;
  const unsigned others = group >> 3;
  return (is_folder ? _S_IFDIR : _S_IFREG) | owner | group | others;
}

}  // namespace

bool QXFile::IsFileExist(const std::wstring& path, unsigned short mode) {
  return (StatMode(path) & mode) != 0;
}

bool QXFile::IsFileExistEx(const std::wstring& path, unsigned short /*mode*/) {
  return detail::IsFile(path);
}

bool QXFile::IsDirectoryExist(const std::wstring& path) { return detail::IsFolder(path); }

bool QXFile::PathFileExists(const std::wstring& path) { return detail::Exists(path); }

bool QXFile::MakeDirRecursive(const std::wstring& path) {
  const std::wstring folder = detail::SimplifyPath(path);
  return !detail::IsBareDrive(folder) && detail::MakeFolderChain(folder);
}

bool QXFile::MakeDirRecursive(const FilePath& path) { return MakeDirRecursive(path.value()); }

bool QXFile::MakeSureDirExists(const wchar_t* path) {
  return path && detail::MakeFolderChain(path);
}

bool QXFile::MakeSureFileExist(const std::wstring& path) {
  if (detail::IsFile(path)) return true;
  const std::wstring folder = ExtractFilePath(path);
  return (detail::IsFolder(folder) || MakeDirRecursive(folder)) && detail::MakeFileIfMissing(path);
}

void QXFile::ListDirectory(const std::wstring& folder, std::vector<std::wstring>& paths,
                           bool recursive) {
  const std::optional<detail::HeldFolder> top =
      folder.empty() ? std::nullopt : detail::OpenFollowed(folder);
  if (!top) return;
  // Two separators at the start would name a server.
  const bool is_bare_root = folder.find_first_not_of(detail::kPathSeparators) == folder.npos;
  const std::wstring prefix = is_bare_root ? folder : folder + L'\\';
  using Step = detail::TreeVisitor::Step;
  detail::WalkTree(
      *top, {.visit =
                 [&](const detail::WalkedEntry& step) {
                   paths.push_back(detail::SimplifyPath(prefix + std::wstring(step.relative)));
                   return recursive && step.entry.IsFolder() && !step.entry.IsLink() ? Step::kEnter
                                                                                     : Step::kPass;
                 },
             .enter = {},
             .leave = {}});
}

int QXFile::RemoveFile(const std::wstring& path, bool recursive) {
  // A root stays whole under any of its names, "\\" for the current drive's among them.
  const std::wstring entry = detail::RemovableName(detail::SimplifyPath(path));
  if (entry.empty()) return kFailure;
  if (!detail::IsFolder(entry)) return ResultCode(detail::DeleteOneFile(entry, false));
  if (!recursive) return ResultCode(detail::RemoveFolder(entry));
  return ResultCode(detail::RemoveTree(entry, /*with_read_only=*/false));
}

int QXFile::RenameFile(const std::wstring& from, const std::wstring& to) {
  return ::_wrename(from.c_str(), to.c_str());
}

std::wstring QXFile::GetTempFileNameW(const std::wstring& folder, const std::wstring& prefix) {
  if (folder.empty() || prefix.empty()) return {};
  const std::wstring stem = folder + prefix.substr(0, kTempPrefixLength);
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    std::wstring path = stem + ASCIIToWide(CreateGuidString().substr(0, kTempDigits)) + L".tmp";
    if (!detail::Exists(path)) return path;
  }
  return {};
}

int QXFile::SetExecutable(const std::string& /*path*/, bool /*executable*/) { return kSuccess; }

std::string QXFile::Load2str(const std::wstring& path) {
  std::string bytes;
  detail::ReadWholeFile(path, bytes);
  return bytes;
}

bool QXFile::Load2str(const std::wstring& path, std::vector<char>& bytes) {
  std::string contents;
  if (!detail::ReadWholeFile(path, contents)) return false;
  bytes.insert(bytes.end(), contents.begin(), contents.end());
  return true;
}

int QXFile::Save2file(const std::wstring& path, const char* bytes, size_t size) {
  return ResultCode(detail::WriteWholeFile(path, std::string_view(bytes, size)));
}

int QXFile::Save2file(const std::wstring& path, const std::string& bytes) {
  return Save2file(path, bytes.data(), bytes.size());
}

uint32_t QXFile::GetFilePos(FILE* file) {
  struct _stat64 status;
  const bool is_regular =
      file && ::_fstat64(::_fileno(file), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
  return static_cast<uint32_t>(is_regular ? std::ftell(file) : kFailure);
}

int32_t QXFile::GetFileSize(FILE* file) {
  if (!file) return 0;
  const int64_t position = ::_ftelli64(file);
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  ::_fseeki64(file, position, SEEK_SET);
  return size;
}

// The narrow forms.

bool QXFile::IsFileExist(const std::string& path, unsigned short mode) {
  return IsFileExist(SysNativeMBToWide(path), mode);
}

bool QXFile::IsFileExistEx(const std::string& path, unsigned short mode) {
  return IsFileExist(path, mode);
}

bool QXFile::IsDirectoryExist(const std::string& path) {
  return IsDirectoryExist(SysNativeMBToWide(path));
}

bool QXFile::PathFileExists(const std::string& path) {
  return PathFileExists(SysNativeMBToWide(path));
}

bool QXFile::MakeDir(const std::string& path) {
  return detail::MakeFolder(SysNativeMBToWide(path));
}

bool QXFile::MakeDirRecursive(const std::string& path) {
  return MakeDirRecursive(SysNativeMBToWide(path));
}

bool QXFile::MakeSureFileExist(const std::string& path) {
  return MakeSureFileExist(SysNativeMBToWide(path));
}

void QXFile::ListDirectory(const std::string& folder, std::vector<std::string>& paths,
                           bool recursive) {
  std::vector<std::wstring> wide_paths;
  ListDirectory(SysNativeMBToWide(folder), wide_paths, recursive);
  for (const std::wstring& path : wide_paths) paths.push_back(SysWideToNativeMB(path));
}

int QXFile::RemoveFile(const std::string& path, bool recursive) {
  return RemoveFile(SysNativeMBToWide(path), recursive);
}

int QXFile::RenameFile(const std::string& from, const std::string& to) {
  return RenameFile(SysNativeMBToWide(from), SysNativeMBToWide(to));
}

std::string QXFile::Load2str(const std::string& path) { return Load2str(SysNativeMBToWide(path)); }

bool QXFile::Load2str(const std::string& path, std::vector<char>& bytes) {
  return Load2str(SysNativeMBToWide(path), bytes);
}

int QXFile::Save2file(const std::string& path, const char* bytes, size_t size) {
  return Save2file(SysNativeMBToWide(path), bytes, size);
}

int QXFile::Save2file(const std::string& path, const std::string& bytes) {
  return Save2file(SysNativeMBToWide(path), bytes);
}

}  // namespace qx
