#include "files/known_paths.h"

#include <shlobj.h>

#include <algorithm>

#include "base/module_path.h"
#include "files/system_folders.h"
#include "files/system_text.h"
#include "qxutil/files/file_util.h"
#include "qxutil/files/path_service.h"

namespace qx::detail {
namespace {

struct ShellKey {
  int key;
  int csidl;
};

constexpr ShellKey kShellKeys[] = {
    {DIR_USER_DESKTOP, CSIDL_DESKTOPDIRECTORY},
    {DIR_PROGRAM_FILES, CSIDL_PROGRAM_FILES},
    {DIR_PROGRAM_FILES_X86, CSIDL_PROGRAM_FILESX86},
    {DIR_INTERNET_CACHE, CSIDL_INTERNET_CACHE},
    {DIR_COMMON_START_MENU, CSIDL_COMMON_PROGRAMS},
    {DIR_START_MENU, CSIDL_PROGRAMS},
    {DIR_APP_DATA, CSIDL_APPDATA},
    {DIR_PROFILE, CSIDL_PROFILE},
    {DIR_LOCAL_APP_DATA, CSIDL_LOCAL_APPDATA},
    {DIR_COMMON_APP_DATA, CSIDL_COMMON_APPDATA},
    {DIR_COMMON_DESKTOP, CSIDL_COMMON_DESKTOPDIRECTORY},
};

constexpr wchar_t kQuickLaunch[] = LR"(Microsoft\Internet Explorer\Quick Launch)";

// Throughout, the empty path is a failure, and what is derived from one fails too.

FilePath AnswerFor(int key) {
  FilePath path;
  PathService::Get(key, &path);
  return path;
}

FilePath Above(const FilePath& path) { return path.empty() ? path : path.DirName(); }

FilePath Below(const FilePath& path, const wchar_t* names) {
  return path.empty() ? path : path.Append(names);
}

FilePath TemporaryPath() {
  FilePath path;
  file_util::GetTempDir(&path);
  return path;
}

FilePath ShellPathFor(int key) {
  const auto found = std::ranges::find(kShellKeys, key, &ShellKey::key);
  return found == std::end(kShellKeys) ? FilePath() : FilePath(ShellFolder(found->csidl));
}

FilePath KnownPath(int key) {
  switch (key) {
    case FILE_EXE:
      return FilePath(ModulePath());
    case FILE_MODULE:
      return FilePath(ModulePath(ThisModule()));
    case DIR_EXE:
      return Above(AnswerFor(FILE_EXE));
    case DIR_MODULE:
      return Above(AnswerFor(FILE_MODULE));
    case DIR_EXE_GRANDPARENT:
      return Above(Above(AnswerFor(DIR_EXE)));
    case DIR_TEMP:
      return TemporaryPath();
    case DIR_WINDOWS:
      return FilePath(ReadSystemText<wchar_t>(::GetWindowsDirectoryW));
    case DIR_SYSTEM:
      return FilePath(ReadSystemText<wchar_t>(::GetSystemDirectoryW));
    case DIR_LOCAL_APP_DATA_LOW:
      return Below(Above(ShellPathFor(DIR_APP_DATA)), L"LocalLow");
    case DIR_USER_QUICK_LAUNCH:
      return Below(AnswerFor(DIR_APP_DATA), kQuickLaunch);
    case DIR_DEFAULT_USER_QUICK_LAUNCH: {
      const HANDLE default_user = reinterpret_cast<HANDLE>(-1);
      return Below(FilePath(ShellFolder(CSIDL_APPDATA, default_user)), kQuickLaunch);
    }
    default:
      return ShellPathFor(key);
  }
}

}  // namespace

bool ProvideKnownPath(int key, FilePath* path) {
  *path = KnownPath(key);
  return !path->empty();
}

}  // namespace qx::detail
