#include "files/system_folders.h"

#include <shlobj.h>

#include "files/system_text.h"

namespace qx::detail {

std::wstring ShellFolder(int csidl, HANDLE token) {
  wchar_t path[MAX_PATH] = {};
  if (::SHGetFolderPathW(nullptr, csidl, token, SHGFP_TYPE_CURRENT, path) != S_OK) return {};
  return path;
}

std::wstring TemporaryFolder() {
  return ReadSystemText<wchar_t>(
      [](wchar_t* buffer, DWORD capacity) { return ::GetTempPathW(capacity, buffer); });
}

std::wstring CurrentFolder() {
  return ReadSystemText<wchar_t>(
      [](wchar_t* buffer, DWORD capacity) { return ::GetCurrentDirectoryW(capacity, buffer); });
}

}  // namespace qx::detail
