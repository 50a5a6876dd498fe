#pragma once

#include <algorithm>
#include <map>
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

  /// Every key and value that the root holds: a key as its path, a value as the path, '|' and its
  /// name, with its type and bytes. What a test compares to tell that a call changed nothing.
  std::map<std::wstring, std::string> Contents() const {
    std::map<std::wstring, std::string> contents;
    Collect(key_.Get(), L"", contents);
    return contents;
  }

 private:
  static void Collect(HKEY key, const std::wstring& path,
                      std::map<std::wstring, std::string>& contents) {
    // Room as the key itself reports it: Wine makes key names longer than Windows allows.
    DWORD subkeys = 0, longest_subkey = 0, values = 0, longest_value_name = 0, largest_value = 0;
    if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &longest_subkey, nullptr,
                           &values, &longest_value_name, &largest_value, nullptr,
                           nullptr) != ERROR_SUCCESS) {
      throw std::runtime_error("cannot read a key of the private registry");
    }
    std::wstring name(std::max(longest_subkey, longest_value_name) + 1, L'\0');
    std::string bytes(largest_value, '\0');
    for (DWORD index = 0; index < values; ++index) {
      auto length = static_cast<DWORD>(name.size());
      DWORD type = REG_NONE;
      auto size = static_cast<DWORD>(bytes.size());
      if (::RegEnumValueW(key, index, name.data(), &length, nullptr, &type,
                          reinterpret_cast<BYTE*>(bytes.data()), &size) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot list a value of the private registry");
      }
      contents[path + L'|' + name.substr(0, length)] =
          std::to_string(type) + ':' + bytes.substr(0, size);
    }
    for (DWORD index = 0; index < subkeys; ++index) {
      auto length = static_cast<DWORD>(name.size());
      if (::RegEnumKeyExW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS) {
        throw std::runtime_error("cannot list a key of the private registry");
      }
      const std::wstring child = name.substr(0, length);
      const std::wstring subpath = path + L'\\' + child;
      contents[subpath];
      qx::ScopedRegistryKey subkey;
      if (::RegOpenKeyExW(key, child.c_str(), 0, KEY_READ, subkey.Receive()) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot open a key of the private registry");
      }
      Collect(subkey.Get(), subpath, contents);
    }
  }

  const HKEY root_;
  qx::ScopedRegistryKey key_;
};

}  // namespace qxtest
