/*
 * Works out the client's folders and files from where its executable lies, and per-user ones from
 * the roaming folder. The executable's folder is the run folder, its parent is the home folder,
 * and config, image and skin lie below that. Most places are built as a FilePath or wide text
 * first, from which the narrow variants are converted. The index path and the version texts are
 * cached and shared by threads. The path getters do not check that a place exists.
 */
#include "qxutil/files/client_folders.h"

#include "base/module_path.h"
#include "files/cached_text.h"
#include "files/version_text.h"
#include "qxutil/files/path_service.h"
#include "qxutil/files/qx_file.h"
#include "qxutil/strings/code_pages.h"

namespace qx {
namespace {

// A static inside a function is built on first use, so other static initializers may call this.
// The getter and the setter share this one object.
detail::CachedText& SysIndexPath() {
  static detail::CachedText path;
  return path;
}

// Starts with `name` itself if there is no roaming folder.
FilePath InRoamingFolder(const std::wstring& name) {
  FilePath roaming;
  PathService::Get(DIR_APP_DATA, &roaming);
  return roaming.Append(name);
}

}  // namespace

FilePath GetExeFilePath() { return QXFile::GetExeFilePath(); }

FilePath GetExeFileName() { return GetExeFilePath().BaseName(); }
std::wstring GetExeNameW() { return GetExeFileName().value(); }
std::string GetExeName() { return SysWideToNativeMB(GetExeNameW()); }

FilePath GetRunDirPath() { return GetExeFilePath().DirName(); }
std::wstring GetRunPathW() { return GetRunDirPath().value(); }
std::string GetRunPath() { return SysWideToNativeMB(GetRunPathW()); }

// For C:\App\bin\client.exe the run folder is C:\App\bin and the home folder C:\App.
FilePath GetHomeDirPath() { return GetRunDirPath().DirName(); }
// Ends in a separator, unlike GetHomeDirPath(); the image, skin and layout folders append their
// names directly and rely on it.
std::wstring GetHomePathW() { return GetHomeDirPath().value() + L'\\'; }
// The narrow form ends in '/', the wide one in '\\', so the two texts are not interchangeable in
// comparisons.
std::string GetHomePath() { return SysWideToNativeMB(GetHomeDirPath().value()) + '/'; }

FilePath GetConfigDirPath() { return GetHomeDirPath().Append(L"config"); }
std::wstring GetConfigPathW() { return GetConfigDirPath().value(); }
std::string GetConfigPath() { return SysWideToNativeMB(GetConfigPathW()); }

std::wstring GetSysNavigationPathW() { return GetConfigPathW() + L"/navigation/"; }
std::wstring GetImageSrcDir() { return GetHomePathW() + L"image/"; }
std::wstring GetSkinDir() { return GetHomePathW() + L"skin/"; }
std::wstring GetWidgetLayoutPath() { return GetHomePathW() + L"config/widgetlayout/"; }

// The default below the home folder is computed only if no path is known yet.
std::wstring GetSysIndexPath() {
  return SysIndexPath().Get([] { return GetHomeDirPath().value() + L"/config/data/index/"; });
}

// An empty path means "not known yet" to the cache, so it cannot be set as an answer.
void SetSysIndexPath(const std::wstring& path) { SysIndexPath().Set(path); }

// The log lies beside the executable: client.exe gives client.log.
FilePath GetTestLogFilePath() { return GetExeFilePath().ReplaceExtension(L"log"); }
std::wstring GetTestLogPathW() { return GetTestLogFilePath().value(); }
std::string GetTestLogPath() { return SysWideToNativeMB(GetTestLogPathW()); }

FilePath GetAppDataDirPath(const std::string& name) {
  return InRoamingFolder(SysNativeMBToWide(name) + L'/');
}

FilePath GetAppDataDirPath(const std::wstring& name) { return InRoamingFolder(name + L'\\'); }

std::wstring GetAppDataPathW(const std::string& name) { return GetAppDataDirPath(name).value(); }
std::wstring GetAppDataPathW(const std::wstring& name) { return GetAppDataDirPath(name).value(); }

std::string GetAppDataPath(const std::string& name) {
  return SysWideToNativeMB(GetAppDataPathW(name));
}

std::string GetAppDataPath(const std::wstring& name) {
  return SysWideToNativeMB(GetAppDataPathW(name));
}

std::wstring GetCustomCfgPathW(const std::wstring& name) {
  return GetAppDataPathW(name) + L"/data/custom.cfg";
}

std::wstring GetCustonIniPath(const wchar_t* name) {
  return GetAppDataPathW(name) + L"data/custom.cfg";
}

// One text serves the whole process: the argument counts only until an answer is kept.
std::wstring GetWholeClientVersionString(const wchar_t* version) {
  static detail::CachedText whole;
  return whole.Get([&] { return detail::WithoutVersionLetters(version); });
}

// The suffix is part of the kept text, so it too counts only until then.
std::wstring GetClientVersionString_WithOut_V_Point(const wchar_t* version, const wchar_t* suffix) {
  static detail::CachedText compact;
  return compact.Get([&] { return detail::CompactVersion(version) + suffix; });
}

std::wstring GetVireoCacheDir(const wchar_t* version, const wchar_t* name) {
  static detail::CachedText folder;
  return folder.Get([&] {
    // Goes through the cache of the whole version, so a version already kept there wins over the
    // one passed here.
    const std::wstring digits = detail::CompactVersion(GetWholeClientVersionString(version));
    return GetAppDataPathW(name) + L"config/" + digits + L"/data/index/";
  });
}

// Shares its name with the Windows function; the arguments tell them apart.
std::wstring GetModuleFileNameW(HINSTANCE module) { return detail::ModulePath(module); }

// The path must not be null, since a std::wstring is built from it.
bool MakeSureDirExist(const wchar_t* path) { return QXFile::MakeDirRecursive(std::wstring(path)); }

}  // namespace qx
