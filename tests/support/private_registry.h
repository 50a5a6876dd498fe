#pragma once

#include <stdexcept>
#include <string>

#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"

namespace qxtest {

/// While it exists, a root such as HKEY_LOCAL_MACHINE is a new, empty key, in this process only.
/// One at a time.
class PrivateRegistry {
 public:
  explicit PrivateRegistry(HKEY root) : root_(root) {
    const std::wstring name = L"Software\\qxtest-" + std::to_wstring(::GetCurrentProcessId());
    ::RegDeleteTreeW(HKEY_CURRENT_USER, name.c_str());  // A crashed process may have had our id.
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          key_.Receive(), nullptr) != ERROR_SUCCESS ||
        ::RegOverridePredefKey(root_, key_.Get()) != ERROR_SUCCESS) {
      throw std::runtime_error("cannot redirect the registry");
    }
  }

  ~PrivateRegistry() {
    ::RegOverridePredefKey(root_, nullptr);
    ::RegDeleteTreeW(key_.Get(), L"");
  }

 private:
  const HKEY root_;
  qx::ScopedRegistryKey key_;
};

}  // namespace qxtest
