#pragma once

// The system's file and folder dialogs. Each is modal and runs on the calling thread. It returns 1
// if the user chose something, and 0 if it was cancelled or failed, which changes no argument.
//
// A `filter` text is the system's: a description and its patterns, each ended by a NUL, for every
// file type, and then one more NUL.

#include <string>
#include <vector>

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"

namespace fw::Dlg_utils {

/// One file type of a dialog: `{L"Text files", {L"*.txt", L"*.log"}}`.
struct FilterInfo {
  std::wstring description;
  std::vector<std::wstring> patterns;
};

/// Asks for one file to open, or to save if `save` is not 0, and sets `path` to it. `flags` are
/// further OFN_ flags. A `default_file` of MAX_PATH characters or more is ignored.
QX_API int PopFileChooseDlg(const HWND& owner, std::wstring default_file, const wchar_t* filter,
                            std::wstring& path, const unsigned long& flags, int save,
                            std::wstring initial_folder);
QX_API int PopFileChooseDlg(const HWND& owner, std::wstring default_file,
                            const std::vector<FilterInfo>& filters, std::wstring& path,
                            const unsigned long& flags, int save, std::wstring initial_folder);

/// The same, with an extension (without its dot) for a name that is typed without one.
QX_API int PopFileChooseDlg(const HWND& owner, std::wstring default_file, const wchar_t* filter,
                            std::wstring default_extension, std::wstring& path,
                            const unsigned long& flags, int save, std::wstring initial_folder);
QX_API int PopFileChooseDlg(const HWND& owner, std::wstring default_file,
                            const std::vector<FilterInfo>& filters, std::wstring default_extension,
                            std::wstring& path, const unsigned long& flags, int save,
                            std::wstring initial_folder);

/// Asks for any number of files to open, and appends their full paths and their bare names.
QX_API int PopFileChooseDlgForMutiSel(const HWND& owner, const wchar_t* filter,
                                      std::vector<std::wstring>& paths,
                                      std::vector<std::wstring>& names);
QX_API int PopFileChooseDlgForMutiSel(const HWND& owner, const std::vector<FilterInfo>& filters,
                                      std::vector<std::wstring>& paths,
                                      std::vector<std::wstring>& names);

/// Asks for a folder of the file system and sets `folder` to it.
QX_API int PopPathChooseDlg(const HWND& owner, std::wstring& folder);

/// Hide, and show again, all the file dialogs above that are open. Folder dialogs stay as they are.
QX_API void HidePopDlg();
QX_API void ShowPopDlg();

}  // namespace fw::Dlg_utils
