#include "qxutil/win/user_account.h"

#include "qxutil/base/scoped_handle.h"
#include "qxutil/win/registry.h"

// After the Windows headers, whose order the lines above settle.
#include <sddl.h>

namespace qx::win {

bool GetUserSidString(std::wstring* sid) {
  HANDLE opened = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &opened)) return false;
  const ScopedHandle token(opened);

  struct {
    TOKEN_USER user;
    BYTE room_for_sid[SECURITY_MAX_SID_SIZE];
  } reply;
  DWORD size = 0;
  if (!::GetTokenInformation(token.Get(), TokenUser, &reply, sizeof(reply), &size)) return false;

  ScopedLocalMemory<wchar_t> text;
  if (!::ConvertSidToStringSidW(reply.user.User.Sid, text.Receive())) return false;
  *sid = text.Get();
  return true;
}

bool UserAccountControlIsEnabled() {
  const RegKey policies(HKEY_LOCAL_MACHINE,
                        L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System",
                        KEY_READ);
  DWORD enabled = 0;
  return policies.ReadValue(L"EnableLUA", &enabled) != ERROR_SUCCESS || enabled != 0;
}

}  // namespace qx::win
