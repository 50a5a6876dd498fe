#include "qxutil/app/app_registry.h"

#include <utility>

#include "qxutil/logmgr/log_statement.h"
#include "strings/view.h"

namespace fw::util {
namespace {

using qx::ScopedRegistryKey;

// "call|result|subject|last error", as the framework's failures are logged.
void LogFailure(const char* function, const char* call, LSTATUS result, const std::string& subject,
                DWORD last_error) {
  FW_LOG(kError, function) << call << '|' << result << '|' << subject << '|' << last_error;
}

ScopedRegistryKey GetAppRegRootKey(const std::string& name) {
  constexpr const char* kName = "fw::util::GetAppRegRootKey";
  // The system would take the empty name for "Software" itself, and a name with a NUL for the
  // shorter one before it.
  if (name.empty() || qx::detail::HoldsNul(name)) return {};

  ScopedRegistryKey software;
  if (::RegOpenKeyA(HKEY_CURRENT_USER, "Software", software.Receive()) != ERROR_SUCCESS) {
    FW_LOG(kError, kName) << "RegOpenKeyA|" << ::GetLastError();
    return {};
  }

  ScopedRegistryKey key;
  const LSTATUS opened = ::RegOpenKeyA(software.Get(), name.c_str(), key.Receive());
  if (opened == ERROR_SUCCESS) return key;
  const DWORD last_error = ::GetLastError();
  LogFailure(kName, "RegOpenKeyA", opened, name, last_error);

  const LSTATUS created = ::RegCreateKeyA(software.Get(), name.c_str(), key.Receive());
  if (created == ERROR_SUCCESS) return key;
  LogFailure(kName, "RegCreateKeyA", created, name, last_error);
  return {};
}

}  // namespace

RegEdit::RegEdit(const std::string& name) {
  if (ScopedRegistryKey key = GetAppRegRootKey(name)) {
    key_ = std::make_shared<ScopedRegistryKey>(std::move(key));
  }
}

bool RegEdit::GetStr(const std::string& value_name, std::string& value) {
  constexpr const char* kName = "fw::util::RegEdit::GetStr";
  if (!key_ || qx::detail::HoldsNul(value_name)) return false;

  DWORD type = REG_NONE;
  DWORD size = 0;
  const auto query = [&](const char* call, char* buffer) {
    const LSTATUS result = ::RegQueryValueExA(key_->Get(), value_name.c_str(), nullptr, &type,
                                              reinterpret_cast<BYTE*>(buffer), &size);
    if (result != ERROR_SUCCESS) LogFailure(kName, call, result, value_name, ::GetLastError());
    return result == ERROR_SUCCESS;
  };

  if (!query("RegQueryValueExA|Len", nullptr)) return false;
  if (size == 0) {
    FW_LOG(kInfo, kName) << "RegQueryValueExA|Empty|" << value_name;
    value.clear();
    return true;
  }
  // A stored text need not end in a NUL; the string's own stands in for it.
  std::string bytes(size, '\0');
  if (!query("RegQueryValueExA|Val", bytes.data())) return false;
  if (type != REG_SZ && type != REG_MULTI_SZ) {
    FW_LOG(kInfo, kName) << "RegQueryValueExA|TypeUnMatch|" << type << '|' << value_name;
    return false;
  }
  value = bytes.c_str();
  return true;
}

bool RegEdit::SetStr(const std::string& value_name, const std::string& value, unsigned long type) {
  if (!key_ || qx::detail::HoldsNul(value_name)) return false;
  const LSTATUS result = ::RegSetValueExA(key_->Get(), value_name.c_str(), 0, type,
                                          reinterpret_cast<const BYTE*>(value.c_str()),
                                          static_cast<DWORD>(value.size()));
  // A NUL in the value would end the line before the result.
  FW_LOG(kInfo, "fw::util::RegEdit::SetStr")
      << value_name << '|' << value.c_str() << '|' << type << '|' << result;
  return result == ERROR_SUCCESS;
}

}  // namespace fw::util
