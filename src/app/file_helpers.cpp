#include "qxutil/app/file_helpers.h"

#include <optional>
#include <utility>

#include "app/file_description.h"
#include "files/entries.h"
#include "files/folder_walk.h"
#include "files/shell_request.h"
#include "files/whole_file.h"
#include "qxutil/files/file_util.h"
#include "qxutil/files/qx_file.h"
#include "qxutil/logmgr/log_statement.h"
#include "qxutil/strings/code_pages.h"

namespace fw::system_util {
namespace {

namespace detail = qx::detail;
using convert_util::ANSI2Unicode;
using detail::FolderEntry;
using detail::WalkOrder;

// Nothing on failure, and GetLastError() then says why.
std::optional<FILETIME> LastWriteTime(const wchar_t* path) {
  const qx::ScopedKernelHandle file = detail::OpenEntry(path, GENERIC_READ, FILE_SHARE_READ);
  FILETIME written;
  if (!file || !::GetFileTime(file.Get(), nullptr, nullptr, &written)) return std::nullopt;
  return written;
}

}  // namespace

int IsExistDerectory(const wchar_t* path) { return IsExistFile(path); }
int IsExistDerectory(const char* path) { return IsExistFile(path); }
int IsExistFile(const wchar_t* path) { return path && detail::Exists(path); }
int IsExistFile(const char* path) { return path && detail::Exists(qx::SysNativeMBToWide(path)); }

bool MakeSureDirExist(const wchar_t* path) {
  return path && qx::file_util::CreateDirectoryW(qx::FilePath(path));
}

bool MakeSureDirExist(const char* path) {
  if (!path) return false;
  // Callers pass on what GetHomePathA() and GetTempDir() gave them in the system's code page.
  return detail::IsFolder(qx::SysNativeMBToWide(path)) ||
         MakeSureDirExist(ANSI2Unicode(path).c_str());
}

int MakeSureDirExists(const wchar_t* path) { return detail::MakeFolderChain(path); }

int MakeSureFileExist(const wchar_t* path, unsigned long& error) {
  const bool exists = detail::Exists(path) || detail::MakeFileIfMissing(path);
  if (!exists) error = ::GetLastError();
  return exists;
}

void GetDirFileNameList(const std::string& prefix, std::vector<std::string>& names) {
  const std::wstring wide_prefix = qx::SysNativeMBToWide(prefix.c_str());
  if (!detail::Exists(wide_prefix)) return;
  const auto matches = detail::FindMatches(wide_prefix + L'*');
  if (!matches) return;
  for (const FolderEntry& match : *matches) {
    if (!match.is_folder) names.push_back(qx::SysWideToNativeMB(match.name));
  }
}

void GetDirFileNameListByExtName(const std::string& prefix, const std::string& extension,
                                 std::vector<std::string>& names) {
  std::vector<std::string> found;
  GetDirFileNameList(prefix, found);
  for (std::string& name : found) {
    if (name.substr(name.rfind('.') + 1) == extension) names.push_back(std::move(name));
  }
}

void GetFixPathAllFileInfo(std::string folder, std::vector<std::string>& file_paths,
                           std::vector<std::string>& file_names,
                           std::vector<std::string>& folder_names,
                           std::vector<std::string>& folder_paths) {
  const std::wstring top_name = qx::SysNativeMBToWide(folder);
  const std::optional<detail::HeldFolder> top =
      top_name.empty() ? std::nullopt : detail::OpenFollowed(top_name);
  if (!top) return;
  const auto append = [&](const detail::ListedEntry& entry, std::wstring_view relative) {
    const bool is_folder = entry.IsFolder();
    (is_folder ? folder_names : file_names).push_back(qx::SysWideToNativeMB(entry.name));
    (is_folder ? folder_paths : file_paths)
        .push_back(qx::SysWideToNativeMB(top_name + L'\\' + std::wstring(relative)));
  };
  // A folder comes after its contents, and so is held back until they are known; one that could
  // not be entered has none.
  std::optional<std::pair<detail::ListedEntry, std::wstring>> held_back;
  const auto flush = [&] {
    if (held_back) append(held_back->first, held_back->second);
    held_back.reset();
  };
  using Step = detail::TreeVisitor::Step;
  detail::WalkTree(*top, {.visit =
                              [&](const detail::WalkedEntry& step) {
                                flush();
                                if (!step.entry.IsFolder() || step.entry.IsLink()) {
                                  append(step.entry, step.relative);
                                  return Step::kPass;
                                }
                                held_back.emplace(step.entry, step.relative);
                                return Step::kEnter;
                              },
                          .enter =
                              [&](const detail::WalkedEntry&, const detail::HeldFolder&) {
                                held_back.reset();
                                return true;
                              },
                          .leave =
                              [&](const detail::WalkedEntry& step, detail::HeldFolder&&) {
                                flush();
                                append(step.entry, step.relative);
                                return true;
                              }});
  flush();
}

int CleanFileInPath(const wchar_t* folder) {
  const std::wstring name = detail::NameToEmpty(folder);
  if (name.empty()) return 0;
  return detail::WalkFolder(name, WalkOrder::kContentsFirst, [&](const FolderEntry& entry) {
    if (entry.is_folder || DeleteFileW(entry.path) || detail::IsMissing(entry.path)) return true;
    FW_LOG_W(kError, L"fw::system_util::CleanFileInPath")
        << L"文件删除失败 : " << folder << entry.path.substr(name.size());
    return false;
  });
}

void CleanDirPathAll(std::string folder) {
  const std::wstring name = detail::NameToEmpty(ANSI2Unicode(folder));
  if (name.empty()) return;
  detail::WalkFolder(name, WalkOrder::kContentsFirst, [](const FolderEntry& entry) {
    if (entry.is_folder) {
      detail::RecycleWithShell(entry.path);
    } else {
      DeleteFileW(entry.path);
    }
    return true;
  });
}

void DelAllFolder(std::string path) {
  const std::wstring name = detail::RemovableName(ANSI2Unicode(path));
  if (!name.empty()) detail::RecycleWithShell(name);
}

int DeleteFolder(const wchar_t* folder) {
  const std::wstring name = detail::RemovableName(folder);
  return !name.empty() && detail::RemoveTree(name, /*with_read_only=*/false);
}

bool DeleteFileW(const std::wstring& path) { return ::DeleteFileW(path.c_str()); }

bool CopyFileW(const std::wstring& from, const std::wstring& to) {
  return ::CopyFileW(from.c_str(), to.c_str(), /*bFailIfExists=*/FALSE);
}

bool ReadFile(const std::wstring& path, std::string& content) {
  std::string bytes;
  if (!detail::ReadWholeFile(path, bytes)) return false;
  content = std::move(bytes);
  return true;
}

bool WriteFile(const std::wstring& path, const std::string& content) {
  return detail::WriteWholeFile(path, content);
}

long GetFileSize(FILE* stream) { return qx::QXFile::GetFileSize(stream); }

unsigned long CompareFileLastModifyTime(const wchar_t* first, const wchar_t* second) {
  const std::optional<FILETIME> first_time = LastWriteTime(first);
  if (!first_time) return ::GetLastError();
  const std::optional<FILETIME> second_time = LastWriteTime(second);
  if (!second_time) return ::GetLastError();
  return static_cast<unsigned long>(::CompareFileTime(&*second_time, &*first_time));
}

std::wstring GetFileDescription(const wchar_t* file, const wchar_t* item) {
  return detail::DescribeFile(file, item).text;
}

}  // namespace fw::system_util

namespace fw::File_utils {

int MakeSureDirExists(const wchar_t* path) { return system_util::MakeSureDirExists(path); }
long GetFileSize(FILE* stream) { return system_util::GetFileSize(stream); }

}  // namespace fw::File_utils
