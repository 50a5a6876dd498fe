#include <algorithm>
#include <string_view>

#include "base/ascii.h"
#include "base/module_path.h"
#include "files/path_text.h"
#include "files/system_folders.h"
#include "qxutil/files/qx_file.h"
#include "qxutil/strings/code_pages.h"
#include "qxutil/strings/letter_case.h"
#include "strings/trimmed.h"

namespace qx {
namespace {

using detail::UnpackCharacters;

constexpr std::wstring_view kReservedCharacters = LR"(\/:*?"<>|)";
constexpr std::wstring_view kExecutableExtensions[] = {L"exe", L"bat", L"com"};

std::wstring Packed(std::string_view text) { return detail::PackCharacters(text, CP_ACP); }

}  // namespace

std::wstring QXFile::ExtractFileName(const std::wstring& path) {
  return std::wstring(detail::NamePart(path));
}

std::wstring QXFile::ExtractFilePath(const std::wstring& path) {
  const std::wstring_view folder = detail::FolderPart(path);
  return std::wstring(folder.empty() ? L".\\" : folder);
}

std::wstring QXFile::ExtractFileExt(const std::wstring& path) {
  return std::wstring(detail::ExtensionPart(path));
}

std::wstring QXFile::ExcludeFileExt(const std::wstring& path) {
  const bool has_dot = detail::NamePart(path).find(L'.') != path.npos;
  return has_dot ? path.substr(0, path.rfind(L'.')) : path;
}

std::wstring QXFile::ReplaceFileExt(const std::wstring& path, const std::wstring& extension) {
  return ExcludeFileExt(path) + L'.' + extension;
}

std::string QXFile::ExtractFileName(const std::string& path) {
  return UnpackCharacters(ExtractFileName(Packed(path)));
}

std::string QXFile::ExtractFilePath(const std::string& path) {
  return UnpackCharacters(ExtractFilePath(Packed(path)));
}

std::string QXFile::ExtractFileExt(const std::string& path) {
  return UnpackCharacters(ExtractFileExt(Packed(path)));
}

std::string QXFile::ExcludeFileExt(const std::string& path) {
  return UnpackCharacters(ExcludeFileExt(Packed(path)));
}

std::string QXFile::ReplaceFileExt(const std::string& path, const std::string& extension) {
  return ExcludeFileExt(path) + '.' + extension;
}

std::string QXFile::ExtractUrlFilePath(const std::string& url) {
  constexpr std::string_view kScheme = "http://";
  size_t start = MakeLowerString(url).find(kScheme);
  if (start == 0) {
    start = kScheme.size();
  } else if (start == url.npos) {
    start = 0;
  }
  const size_t slash = url.find('/', start);
  return slash == url.npos ? url : url.substr(slash + 1);
}

std::string QXFile::SimplifyDirectory(const std::string& path) {
  return UnpackCharacters(detail::SimplifyPath(Packed(path)));
}

bool QXFile::IsAbsolute(const std::string& path) {
  return detail::StartsWithDrive(
      Packed(detail::Trimmed(std::string_view(path), TRIM_LEADING, detail::IsAsciiWhitespace)));
}

bool QXFile::StartWindowsPanfu(const std::string& path) {
  return detail::StartsWithDrive(Packed(path));
}

bool QXFile::IsValidFileName(const std::string& name) {
  return Packed(name).find_first_of(kReservedCharacters) == std::wstring::npos;
}

bool QXFile::CanExecutable(const std::string& path) {
  const std::wstring extension = ExtractFileExt(Packed(path));
  return std::ranges::any_of(kExecutableExtensions, [&](std::wstring_view executable) {
    return detail::EqualsIgnoringAsciiCase(extension, executable);
  });
}

std::wstring QXFile::GetExePathW() { return detail::ModulePath(); }

FilePath QXFile::GetExeFilePath() { return FilePath(GetExePathW()); }

std::wstring QXFile::GetExeDirPathW() { return ExtractFilePath(GetExePathW()); }

std::wstring QXFile::GetExeNameW(bool with_extension) {
  const std::wstring name = ExtractFileName(GetExePathW());
  return with_extension ? name : ExcludeFileExt(name);
}

std::wstring QXFile::CurrentDirectoryW() { return detail::CurrentFolder(); }

std::string QXFile::GetExePath() { return SysWideToNativeMB(GetExePathW()); }

std::string QXFile::GetExeDirPath() { return SysWideToNativeMB(GetExeDirPathW()); }

std::string QXFile::GetExeName(bool with_extension) {
  return SysWideToNativeMB(GetExeNameW(with_extension));
}

std::string QXFile::CurrentDirectory() { return SysWideToNativeMB(CurrentDirectoryW()); }

}  // namespace qx
