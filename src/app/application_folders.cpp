#include "qxutil/app/application_folders.h"

#include <shlobj.h>

#include <atomic>

#include "base/module_path.h"
#include "files/cached_text.h"
#include "files/path_text.h"
#include "files/system_folders.h"
#include "files/version_text.h"
#include "qxutil/base/lock.h"
#include "qxutil/strings/base64.h"
#include "qxutil/strings/code_pages.h"

namespace {

using qx::detail::CachedText;

// Null stands for the executable.
constinit std::atomic<HMODULE> g_main_module = nullptr;

// A text without a separator stays whole, so that the folder above "C:\" is "C:\".
std::wstring WithoutLastComponent(const std::wstring& path) {
  return path.substr(0, path.find_last_of(qx::detail::kPathSeparators));
}

std::wstring ProgramFolder() { return WithoutLastComponent(qx::detail::ModulePath(g_main_module)); }

CachedText& IndexPath() {
  static CachedText path;
  return path;
}

CachedText& NavigationPath() {
  static CachedText path;
  return path;
}

// A folder within the home folder, whose path callers hold by reference.
class HomeSubfolder {
 public:
  explicit HomeSubfolder(const wchar_t* name) : name_(name) {}

  const std::wstring& Get(bool refresh) {
    const qx::AutoLock hold(lock_);
    if (refresh || path_.empty()) {
      const std::wstring current = fw::system_util::GetHomePath() + name_;
      // Other threads may be reading the text, so it is not rewritten without need.
      if (current != path_) path_ = current;
    }
    return path_;
  }

 private:
  const wchar_t* const name_;
  qx::Lock lock_;
  std::wstring path_;
};

}  // namespace

void SetSpecialMainModule(void* module) {
  HMODULE unset = nullptr;
  g_main_module.compare_exchange_strong(unset, static_cast<HMODULE>(module));
}

namespace fw::system_util {

std::wstring GetAPPBinPath() { return ProgramFolder() + L'\\'; }
std::wstring GetHomePath() { return WithoutLastComponent(ProgramFolder()) + L'\\'; }
std::string GetHomePathA() { return qx::SysWideToNativeMB(GetHomePath()); }

std::wstring GetWidgetLayoutPath() { return GetHomePath() + L"config\\widgetlayout\\"; }

std::wstring GetSysIndexPath() {
  return IndexPath().Get([] { return GetHomePath() + L"config\\data\\index\\"; });
}

void SetSysIndexPath(const std::wstring& path) { IndexPath().Set(path); }

std::wstring GetSysNavigationPath() {
  return NavigationPath().Get([] { return GetHomePath() + L"config\\navigation\\"; });
}

void SetSysNavigationPath(const std::wstring& path) { NavigationPath().Set(path); }

std::wstring GetAppdataPath(const wchar_t* app) {
  return qx::detail::ShellFolder(CSIDL_APPDATA) + L'\\' + app + L'\\';
}

std::wstring GetAppdataPath(const std::string& app) {
  return GetAppdataPath(convert_util::UTF82Unicode(app).c_str());
}

std::wstring GetCustonIniPath(const wchar_t* app) {
  return GetAppdataPath(app) + L"data\\custom.cfg";
}

std::wstring GetUserWorkPath(const wchar_t* app) { return GetAppdataPath(app) + L"work\\"; }

std::wstring GetUserDataPath(const wchar_t* app, const wchar_t* user) {
  return GetUserWorkPath(app) + UserNameBase64Encode(user);
}

std::wstring UserNameBase64Encode(const std::wstring& name) {
  std::wstring encoded;
  CBase64Coding().Encode(convert_util::Unicode2ANSI(name), encoded);
  return encoded;
}

std::string UserNameBase64Encode(const std::string& name) {
  // By way of UTF-16, so that an ill-formed name has the same folder in both forms.
  return convert_util::Unicode2ANSI(UserNameBase64Encode(convert_util::ANSI2Unicode(name)));
}

int GetTempDir(std::wstring& folder) {
  folder = qx::detail::TemporaryFolder();
  return !folder.empty();
}

int GetTempDir(std::string& folder) {
  folder = qx::SysWideToNativeMB(qx::detail::TemporaryFolder());
  return !folder.empty();
}

std::wstring GetWholeClientVersionString(const wchar_t* version) {
  static CachedText kept;
  return kept.Get([=] { return qx::detail::WithoutVersionLetters(version); });
}

std::wstring GetClientVersionString_WithOut_V_Point(const wchar_t* version, const wchar_t* suffix) {
  static CachedText kept;
  return kept.Get([=] { return qx::detail::CompactVersion(version) + suffix; });
}

std::wstring GetVireoCacheDir(const wchar_t* version, const wchar_t* app) {
  static CachedText kept;
  return kept.Get([=] {
    return GetAppdataPath(app) + L"config\\" +
           qx::detail::CompactVersion(GetWholeClientVersionString(version)) + L"\\data\\index\\";
  });
}

}  // namespace fw::system_util

namespace fw::convert_util {

const std::wstring& GetSkinDir(bool refresh) {
  static HomeSubfolder folder(L"skin\\");
  return folder.Get(refresh);
}

const std::wstring& GetImageSrcDir(bool refresh) {
  static HomeSubfolder folder(L"image\\");
  return folder.Get(refresh);
}

}  // namespace fw::convert_util
