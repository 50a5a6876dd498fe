#include "qxutil/win/auto_run.h"

#include "qxutil/win/registry.h"
#include "strings/view.h"

namespace qx::win {
namespace {

RegKey RunKey(HKEY root, REGSAM access) {
  return RegKey(root, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", access);
}

}  // namespace

bool AddCommandToAutoRun(HKEY root, const std::wstring& name, const std::wstring& command) {
  return !detail::HoldsNul(name) &&
         RunKey(root, KEY_SET_VALUE).WriteValue(name.c_str(), command) == ERROR_SUCCESS;
}

bool ReadCommandFromAutoRun(HKEY root, const std::wstring& name, std::wstring* command) {
  return !detail::HoldsNul(name) &&
         RunKey(root, KEY_QUERY_VALUE).ReadValue(name.c_str(), command) == ERROR_SUCCESS;
}

bool RemoveCommandFromAutoRun(HKEY root, const std::wstring& name) {
  return !detail::HoldsNul(name) &&
         RunKey(root, KEY_SET_VALUE).DeleteValue(name.c_str()) == ERROR_SUCCESS;
}

}  // namespace qx::win
