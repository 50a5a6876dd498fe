#include "qxutil/app/dialogs.h"

#include <commdlg.h>
#include <shlobj.h>

#include <map>
#include <span>

#include "app/dialog_texts.h"
#include "qxutil/base/lock.h"
#include "qxutil/base/scoped_resource.h"

namespace fw::Dlg_utils {
namespace {

using qx::detail::FilterText;

constexpr size_t kSelectionCapacity = 80 * MAX_PATH;

// The windows of the file dialogs that are open, each under the address of its request.
class OpenDialogs {
 public:
  static OpenDialogs& Get() {
    static OpenDialogs dialogs;
    return dialogs;
  }

  void Add(LPARAM key, HWND window) {
    const qx::AutoLock hold(lock_);
    windows_[key] = window;
  }

  void Remove(LPARAM key) {
    const qx::AutoLock hold(lock_);
    windows_.erase(key);
  }

  void ShowAll(int command) {
    // From a copy: showing a window runs its thread's code, which may open or close a dialog.
    for (const auto& [key, window] : Copy()) {
      if (::IsWindow(window)) ::ShowWindow(window, command);
    }
  }

 private:
  std::map<LPARAM, HWND> Copy() {
    const qx::AutoLock hold(lock_);
    return windows_;
  }

  qx::Lock lock_;
  std::map<LPARAM, HWND> windows_;
};

// `window` is a child that the system adds to the dialog for the hook's sake.
UINT_PTR CALLBACK FileDialogHookProc(HWND window, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_INITDIALOG && lparam) {
    OpenDialogs::Get().Add(reinterpret_cast<OPENFILENAMEW*>(lparam)->lCustData,
                           ::GetParent(window));
  }
  return 0;
}

OPENFILENAMEW FileRequest(HWND owner, const wchar_t* filter, DWORD flags,
                          std::span<wchar_t> buffer) {
  OPENFILENAMEW request = {};
  request.lStructSize = sizeof(request);
  request.hwndOwner = owner;
  request.lpstrFilter = filter;
  request.nFilterIndex = 1;
  request.lpstrFile = buffer.data();
  request.nMaxFile = static_cast<DWORD>(buffer.size());
  request.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING | OFN_ENABLEHOOK;
  request.lpfnHook = FileDialogHookProc;
  return request;
}

bool RunFileDialog(OPENFILENAMEW& request, bool save) {
  const auto key = reinterpret_cast<LPARAM>(&request);
  request.lCustData = key;
  const bool chosen = save ? ::GetSaveFileNameW(&request) : ::GetOpenFileNameW(&request);
  OpenDialogs::Get().Remove(key);
  return chosen;
}

// A null `default_extension` adds none; the empty one lets the system take the filter's.
int ChooseOneFile(HWND owner, const std::wstring& default_file, const wchar_t* filter,
                  const wchar_t* default_extension, std::wstring& path, DWORD flags, bool save,
                  const std::wstring& initial_folder) {
  wchar_t file[MAX_PATH] = {};
  wchar_t title[MAX_PATH] = {};
  if (default_file.size() < MAX_PATH) default_file.copy(file, default_file.size());

  OPENFILENAMEW request = FileRequest(owner, filter, flags, file);
  request.lpstrFileTitle = title;
  request.nMaxFileTitle = MAX_PATH;
  request.lpstrInitialDir = initial_folder.c_str();
  request.lpstrDefExt = default_extension;
  if (!RunFileDialog(request, save)) return 0;
  path = file;
  return !path.empty();
}

}  // namespace

int PopFileChooseDlg(const HWND& owner, std::wstring default_file, const wchar_t* filter,
                     std::wstring& path, const unsigned long& flags, int save,
                     std::wstring initial_folder) {
  return ChooseOneFile(owner, default_file, filter, nullptr, path, flags, save, initial_folder);
}

int PopFileChooseDlg(const HWND& owner, std::wstring default_file,
                     const std::vector<FilterInfo>& filters, std::wstring& path,
                     const unsigned long& flags, int save, std::wstring initial_folder) {
  return PopFileChooseDlg(owner, default_file, FilterText(filters).c_str(), path, flags, save,
                          initial_folder);
}

int PopFileChooseDlg(const HWND& owner, std::wstring default_file, const wchar_t* filter,
                     std::wstring default_extension, std::wstring& path, const unsigned long& flags,
                     int save, std::wstring initial_folder) {
  return ChooseOneFile(owner, default_file, filter, default_extension.c_str(), path, flags, save,
                       initial_folder);
}

int PopFileChooseDlg(const HWND& owner, std::wstring default_file,
                     const std::vector<FilterInfo>& filters, std::wstring default_extension,
                     std::wstring& path, const unsigned long& flags, int save,
                     std::wstring initial_folder) {
  return PopFileChooseDlg(owner, default_file, FilterText(filters).c_str(), default_extension, path,
                          flags, save, initial_folder);
}

int PopFileChooseDlgForMutiSel(const HWND& owner, const wchar_t* filter,
                               std::vector<std::wstring>& paths, std::vector<std::wstring>& names) {
  std::wstring buffer(kSelectionCapacity, L'\0');
  OPENFILENAMEW request = FileRequest(owner, filter, OFN_ALLOWMULTISELECT, buffer);
  if (!RunFileDialog(request, /*save=*/false)) return 0;

  const auto selection = qx::detail::ParseSelection(buffer, request.nFileOffset);
  for (const std::wstring& name : selection.names) {
    names.push_back(name);
    paths.push_back(selection.folder + name);
  }
  return 1;
}

int PopFileChooseDlgForMutiSel(const HWND& owner, const std::vector<FilterInfo>& filters,
                               std::vector<std::wstring>& paths, std::vector<std::wstring>& names) {
  return PopFileChooseDlgForMutiSel(owner, FilterText(filters).c_str(), paths, names);
}

int PopPathChooseDlg(const HWND& owner, std::wstring& folder) {
  wchar_t display_name[MAX_PATH] = {};
  BROWSEINFOW request = {};
  request.hwndOwner = owner;
  request.pszDisplayName = display_name;
  request.lpszTitle = L"";
  request.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;
  const qx::ScopedResource<ITEMIDLIST*, ::CoTaskMemFree> item(::SHBrowseForFolderW(&request));

  wchar_t path[MAX_PATH] = {};
  if (!item || !::SHGetPathFromIDListW(item.Get(), path)) return 0;
  folder = path;
  return 1;
}

void HidePopDlg() { OpenDialogs::Get().ShowAll(SW_HIDE); }
void ShowPopDlg() { OpenDialogs::Get().ShowAll(SW_SHOW); }

}  // namespace fw::Dlg_utils
