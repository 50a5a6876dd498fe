#include "qxutil/win/shortcut.h"

#include "qxutil/base/logging.h"
#include "qxutil/base/windows.h"
#include "qxutil/base/windows_version.h"
#include "qxutil/win/property_store.h"
#include "qxutil/win/scoped_comptr.h"
#include "win/shell_verb.h"

// After the Windows headers, whose order the lines above settle.
#include <propsys.h>
#include <shlobj.h>

namespace qx::win {
namespace {

using enum ShortcutProperties::Option;

/// Room for the longest command line, with its terminator.
constexpr int kCommandLineCapacity = 32768;

/// The two sides of one shell link object.
struct Link {
  bool Create() {
    return SUCCEEDED(content.CreateInstance(CLSID_ShellLink, CLSCTX_INPROC_SERVER)) &&
           SUCCEEDED(file.QueryFrom(content.Get()));
  }

  ScopedComPtr<IShellLinkW> content;
  ScopedComPtr<IPersistFile> file;
};

bool SetLinkFields(IShellLinkW* link, const ShortcutProperties& wanted) {
  const auto skip = [&wanted](uint32_t option) { return (wanted.options & option) == 0; };
  return (skip(kTarget) || SUCCEEDED(link->SetPath(wanted.target.value().c_str()))) &&
         (skip(kWorkingDirectory) ||
          SUCCEEDED(link->SetWorkingDirectory(wanted.working_directory.value().c_str()))) &&
         (skip(kArguments) || SUCCEEDED(link->SetArguments(wanted.arguments.c_str()))) &&
         (skip(kDescription) || SUCCEEDED(link->SetDescription(wanted.description.c_str()))) &&
         (skip(kIcon) ||
          SUCCEEDED(link->SetIconLocation(wanted.icon.value().c_str(), wanted.icon_index)));
}

bool SetStoreFields(IShellLinkW* link, const ShortcutProperties& wanted) {
  const bool app_id = wanted.options & kAppId;
  const bool dual_mode = wanted.options & kDualMode;
  if (!(app_id || dual_mode) || GetVersion() < kVersionWindows7) return true;

  ScopedComPtr<IPropertyStore> store;
  if (FAILED(store.QueryFrom(link)) || !store) return false;
  return (!app_id || SetAppIdForPropertyStore(store.Get(), wanted.app_id.c_str())) &&
         (!dual_mode || SetDualModeForPropertyStore(store.Get(), wanted.dual_mode));
}

bool WriteLink(const wchar_t* path, const ShortcutProperties& wanted, bool load_first) {
  Link link;
  return link.Create() && (!load_first || SUCCEEDED(link.file->Load(path, STGM_READWRITE))) &&
         SetLinkFields(link.content.Get(), wanted) && SetStoreFields(link.content.Get(), wanted) &&
         SUCCEEDED(link.file->Save(path, /*fRemember=*/TRUE));
}

bool RunTaskbarVerb(const wchar_t* verb, const wchar_t* shortcut) {
  return GetVersion() >= kVersionWindows7 && qx::detail::RunShellVerb(verb, shortcut, SW_HIDE);
}

}  // namespace

bool CreateOrUpdateShortcutLink(const FilePath& shortcut, const ShortcutProperties& properties,
                                ShortcutOperation operation) {
  if (operation == kCreateShortcut && !(properties.options & kTarget)) {
    NOTREACHED();
    return false;
  }
  const bool update = operation == kUpdateShortcut;
  if (!WriteLink(shortcut.value().c_str(), properties, update)) return false;
  // Explorer goes on showing the old icon until it is told.
  if (update) ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  return true;
}

bool ResolveShortcut(const FilePath& shortcut, FilePath* target, std::wstring* arguments) {
  Link link;
  if (!link.Create() || FAILED(link.file->Load(shortcut.value().c_str(), STGM_READ))) return false;

  wchar_t path[MAX_PATH] = {};
  if (target && (FAILED(link.content->Resolve(nullptr, SLR_NO_UI)) ||
                 FAILED(link.content->GetPath(path, MAX_PATH, nullptr, SLGP_UNCPRIORITY)))) {
    return false;
  }
  if (arguments) {
    std::wstring buffer(kCommandLineCapacity, L'\0');
    if (FAILED(link.content->GetArguments(buffer.data(), kCommandLineCapacity))) return false;
    *arguments = buffer.c_str();
  }
  if (target) *target = FilePath(path);
  return true;
}

bool TaskbarPinShortcutLink(const wchar_t* shortcut) {
  return RunTaskbarVerb(L"taskbarpin", shortcut);
}

bool TaskbarUnpinShortcutLink(const wchar_t* shortcut) {
  return RunTaskbarVerb(L"taskbarunpin", shortcut);
}

}  // namespace qx::win
