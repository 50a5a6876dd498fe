#pragma once

// Where a client's installation and per-user data are. Any thread may ask.
//
// The examples are for the main module C:\Client\bin\client.exe, the application name "Demo" and
// the user's roaming folder R. Nothing here creates a folder or checks that it exists, and no text
// pointer may be null. The namesakes in `qx` (files/client_folders.h) use other separators, know no
// main module and have caches of their own.

#include <string>

#include "qxutil/base/export.h"

/// Makes the loaded `module` (an HMODULE) the main module in place of the executable, for a client
/// that is hosted by another program. Only the first call with a module counts.
QX_API void SetSpecialMainModule(void* module);

namespace fw::system_util {

QX_API std::wstring GetAPPBinPath();  ///< "C:\Client\bin\", the program folder.
QX_API std::wstring GetHomePath();    ///< "C:\Client\", the home folder.
QX_API std::string GetHomePathA();    ///< The same in the system's ANSI code page.

QX_API std::wstring GetWidgetLayoutPath();  ///< "C:\Client\config\widgetlayout\"

/// "C:\Client\config\data\index\", worked out once, unless another path was set. Setting the empty
/// text has it worked out again.
QX_API std::wstring GetSysIndexPath();
QX_API void SetSysIndexPath(const std::wstring& path);

/// The same for "C:\Client\config\navigation\".
QX_API std::wstring GetSysNavigationPath();
QX_API void SetSysNavigationPath(const std::wstring& path);

/// "R\Demo\". A narrow name is UTF-8.
QX_API std::wstring GetAppdataPath(const wchar_t* app);
QX_API std::wstring GetAppdataPath(const std::string& app);

QX_API std::wstring GetCustonIniPath(const wchar_t* app);  ///< "R\Demo\data\custom.cfg"
QX_API std::wstring GetUserWorkPath(const wchar_t* app);   ///< "R\Demo\work\"

/// GetUserWorkPath() followed by UserNameBase64Encode(), with no final backslash.
QX_API std::wstring GetUserDataPath(const wchar_t* app, const wchar_t* user);

/// CBase64Coding's text for the name's bytes in code page 936. It may hold '/'.
QX_API std::wstring UserNameBase64Encode(const std::wstring& name);
QX_API std::string UserNameBase64Encode(const std::string& name);

/// Sets `folder` to the temporary folder with its final backslash and returns 1, or empties it and
/// returns 0. The narrow text is in the system's ANSI code page.
QX_API int GetTempDir(std::wstring& folder);
QX_API int GetTempDir(std::string& folder);

// A process has one version and one application name, so each of the next three ignores its
// arguments once it has given a result that is not empty.

/// "2.6.1" for "v2.6.1". Every 'v' and 'V' goes, wherever it stands.
QX_API std::wstring GetWholeClientVersionString(const wchar_t* version);

/// "261" and `suffix` for "v2.6.1".
QX_API std::wstring GetClientVersionString_WithOut_V_Point(const wchar_t* version,
                                                           const wchar_t* suffix);

/// "R\Demo\config\261\data\index\", with the digits of GetWholeClientVersionString(version).
QX_API std::wstring GetVireoCacheDir(const wchar_t* version, const wchar_t* app);

}  // namespace fw::system_util

namespace fw::convert_util {

/// "C:\Client\skin\" and "C:\Client\image\", worked out by the first call and whenever `refresh` is
/// set. The reference lasts as long as the library. Its text changes only if a refresh finds
/// another home folder, and no other thread may be reading it then.
QX_API const std::wstring& GetSkinDir(bool refresh);
QX_API const std::wstring& GetImageSrcDir(bool refresh);

}  // namespace fw::convert_util
