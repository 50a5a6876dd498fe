#include "win/key_name.h"

#include <vector>

#include "base/find_function.h"
#include "qxutil/base/scoped_resource.h"

namespace qx::detail {
namespace {

constexpr int kKeyNameInformation = 3;
constexpr LONG kStatusSuccess = 0;
constexpr LONG kStatusBufferOverflow = static_cast<LONG>(0x80000005);
constexpr LONG kStatusBufferTooSmall = static_cast<LONG>(0xC0000023);

using QueryKey = LONG WINAPI(HANDLE key, int information_class, void* information, ULONG length,
                             ULONG* result_length);
using StatusToError = ULONG WINAPI(LONG status);

}  // namespace

LONG OpenOwnKey(HKEY root, const wchar_t* subkey, DWORD options, REGSAM access,
                ScopedRegistryKey& key) {
  HKEY opened = nullptr;
  const LONG error = ::RegOpenKeyExW(root, subkey, options, access, &opened);
  if (error != ERROR_SUCCESS) return error;
  if (opened != root) {
    key.Set(opened);
    return ERROR_SUCCESS;
  }
  // An empty name gives a predefined key back as itself, which is no link. Creating a key that
  // exists without a name creates nothing, and opens it anew.
  return ::RegCreateKeyExW(root, L"", 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                           key.Receive(), nullptr);
}

LONG ReadKeyName(HKEY root, const wchar_t* subkey, std::wstring* name) {
  ScopedRegistryKey key;
  if (const LONG error = OpenOwnKey(root, subkey, 0, KEY_QUERY_VALUE, key)) return error;
  return ReadKeyName(key.Get(), name);
}

LONG ReadKeyName(HKEY own_key, std::wstring* name) {
  const auto query = FindFunction<QueryKey>(::GetModuleHandleW(L"ntdll.dll"), "NtQueryKey");
  if (!query) return ERROR_CALL_NOT_IMPLEMENTED;
  // The reply is the name's length in bytes, then the name without a terminator.
  std::vector<ULONG> reply(128);
  for (;;) {
    const auto capacity = static_cast<ULONG>(reply.size() * sizeof(ULONG));
    ULONG needed = 0;
    const LONG status = query(own_key, kKeyNameInformation, reply.data(), capacity, &needed);
    if ((status == kStatusBufferOverflow || status == kStatusBufferTooSmall) && needed > capacity) {
      reply.resize(needed / sizeof(ULONG) + 1);
      continue;
    }
    if (status != kStatusSuccess) return ErrorOfStatus(status);
    const ULONG bytes = reply[0];
    if (bytes > capacity - sizeof(ULONG)) return ERROR_INVALID_DATA;
    name->assign(reinterpret_cast<const wchar_t*>(reply.data() + 1), bytes / sizeof(wchar_t));
    return ERROR_SUCCESS;
  }
}

LONG ErrorOfStatus(LONG status) {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  const auto convert = FindFunction<StatusToError>(ntdll, "RtlNtStatusToDosError");
  return convert ? static_cast<LONG>(convert(status)) : ERROR_GEN_FAILURE;
}

bool IsSameKeyName(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), /*bIgnoreCase=*/TRUE) == CSTR_EQUAL;
}

bool IsPredefinedKeyName(const std::wstring& name) {
  for (const HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS,
                          HKEY_CURRENT_CONFIG}) {
    std::wstring root_name;
    if (ReadKeyName(root, L"", &root_name) == ERROR_SUCCESS && IsSameKeyName(root_name, name)) {
      return true;
    }
  }
  return false;
}

}  // namespace qx::detail
