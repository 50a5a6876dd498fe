#pragma once

// Where a client's installation and per-user data are. Any thread may ask.
//
// The examples are for C:\Client\bin\client.exe, the application name "Demo" and the roaming folder
// R, which is PathService's DIR_APP_DATA. The mixed and doubled separators in them are exact, and
// callers rely on them. Narrow texts are in the system code page, which may not hold every name.
// No text pointer may be null. Only MakeSureDirExist() touches the file system.

#include <string>

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"
#include "qxutil/files/file_path.h"

namespace qx {

/// C:\Client\bin\client.exe
QX_API FilePath GetExeFilePath();

/// client.exe
QX_API FilePath GetExeFileName();
QX_API std::string GetExeName();
QX_API std::wstring GetExeNameW();

/// C:\Client\bin
QX_API FilePath GetRunDirPath();
QX_API std::string GetRunPath();
QX_API std::wstring GetRunPathW();

QX_API FilePath GetHomeDirPath();    ///< "C:\Client"
QX_API std::string GetHomePath();    ///< "C:\Client/"
QX_API std::wstring GetHomePathW();  ///< "C:\Client\"

/// C:\Client\config
QX_API FilePath GetConfigDirPath();
QX_API std::string GetConfigPath();
QX_API std::wstring GetConfigPathW();

QX_API std::wstring GetSysNavigationPathW();  ///< C:\Client\config/navigation/
QX_API std::wstring GetImageSrcDir();         ///< C:\Client\image/
QX_API std::wstring GetSkinDir();             ///< C:\Client\skin/
QX_API std::wstring GetWidgetLayoutPath();    ///< C:\Client\config/widgetlayout/

/// C:\Client/config/data/index/ unless another was set. Setting the empty text brings that back.
QX_API std::wstring GetSysIndexPath();
QX_API void SetSysIndexPath(const std::wstring& path);

/// C:\Client\bin\client.log
QX_API FilePath GetTestLogFilePath();
QX_API std::string GetTestLogPath();
QX_API std::wstring GetTestLogPathW();

/// "R\Demo/" for a narrow name, and "R\Demo\" for a wide one.
QX_API FilePath GetAppDataDirPath(const std::string& name);
QX_API FilePath GetAppDataDirPath(const std::wstring& name);
QX_API std::string GetAppDataPath(const std::string& name);
QX_API std::string GetAppDataPath(const std::wstring& name);
QX_API std::wstring GetAppDataPathW(const std::string& name);
QX_API std::wstring GetAppDataPathW(const std::wstring& name);

QX_API std::wstring GetCustomCfgPathW(const std::wstring& name);  ///< R\Demo\/data/custom.cfg
QX_API std::wstring GetCustonIniPath(const wchar_t* name);        ///< R\Demo\data/custom.cfg

// Each of the next three keeps its first result that is not empty, and from then on ignores its
// arguments: a process has one version and one application name.

/// `version` without any 'v' or 'V': "2.417.3" for "v2.417.3".
QX_API std::wstring GetWholeClientVersionString(const wchar_t* version);

/// `version` without any 'v', 'V' or '.', followed by `suffix`.
QX_API std::wstring GetClientVersionString_WithOut_V_Point(const wchar_t* version,
                                                           const wchar_t* suffix);

/// R\Demo\config/24173/data/index/ with the digits of GetWholeClientVersionString(version).
QX_API std::wstring GetVireoCacheDir(const wchar_t* version, const wchar_t* name);

/// The full path of a loaded module, or of the executable for null. Empty on failure.
QX_API std::wstring GetModuleFileNameW(HINSTANCE module);

/// QXFile::MakeDirRecursive().
QX_API bool MakeSureDirExist(const wchar_t* path);

}  // namespace qx
