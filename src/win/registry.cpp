#include "qxutil/win/registry.h"

#include <array>
#include <string_view>

#include "qxutil/base/logging.h"
#include "strings/view.h"
#include "win/key_tree.h"

namespace qx::win {
namespace {

constexpr REGSAM kWritingRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK;

/// Room for the longest text that can be read, with its terminator.
constexpr DWORD kTextCapacity = 1024;
using TextBuffer = std::array<wchar_t, kTextCapacity>;

/// What a query tells of a value besides its bytes.
struct QueryResult {
  LONG error = ERROR_SUCCESS;
  DWORD type = REG_NONE;
  DWORD size = 0;
};

template <class Buffer>
QueryResult Query(HKEY key, const wchar_t* name, Buffer& buffer) {
  QueryResult result = {.size = sizeof(buffer)};
  result.error = ::RegQueryValueExW(key, name, nullptr, &result.type,
                                    reinterpret_cast<BYTE*>(&buffer), &result.size);
  return result;
}

template <class Number>
LONG ReadNumber(HKEY key, const wchar_t* name, DWORD own_type, Number* out_value) {
  DCHECK(out_value);
  if (!out_value) return ERROR_INVALID_PARAMETER;

  Number number = 0;
  const auto [error, type, size] = Query(key, name, number);
  if (error != ERROR_SUCCESS && error != ERROR_MORE_DATA) return error;
  if (size != sizeof(number) || (type != own_type && type != REG_BINARY)) return ERROR_CANTREAD;
  *out_value = number;
  return ERROR_SUCCESS;
}

LONG ExpandVariables(const std::wstring& text, std::wstring* expanded) {
  TextBuffer buffer;
  const DWORD needed = ::ExpandEnvironmentStringsW(text.c_str(), buffer.data(), kTextCapacity);
  if (needed == 0 || needed > kTextCapacity) return ERROR_MORE_DATA;
  *expanded = buffer.data();
  return ERROR_SUCCESS;
}

// In these two `parent` may be the handle that `key` holds, which is closed only afterwards.

LONG CreateInto(ScopedRegistryKey& key, HKEY parent, const wchar_t* name, REGSAM access,
                DWORD* disposition) {
  HKEY created = nullptr;
  const LONG error = ::RegCreateKeyExW(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                       nullptr, &created, disposition);
  key.Set(error == ERROR_SUCCESS ? created : nullptr);
  return error;
}

LONG OpenInto(ScopedRegistryKey& key, HKEY parent, const wchar_t* name, REGSAM access) {
  HKEY opened = nullptr;
  const LONG error = ::RegOpenKeyExW(parent, name, 0, access, &opened);
  key.Set(error == ERROR_SUCCESS ? opened : nullptr);
  return error;
}

}  // namespace

RegKey::RegKey(HKEY root, const wchar_t* subkey, REGSAM access) {
  if (!root) {
    DCHECK(!subkey);
  } else if (access & kWritingRights) {
    Create(root, subkey, access);
  } else {
    Open(root, subkey, access);
  }
}

LONG RegKey::Create(HKEY root, const wchar_t* subkey, REGSAM access) {
  DWORD disposition = 0;
  return Create(root, subkey, access, &disposition);
}

LONG RegKey::Create(HKEY root, const wchar_t* subkey, REGSAM access, DWORD* disposition) {
  DCHECK_AS(root && subkey && access && disposition, "rootkey && subkey && access && disposition");
  return CreateInto(key_, root, subkey, access, disposition);
}

LONG RegKey::Open(HKEY root, const wchar_t* subkey, REGSAM access) {
  DCHECK_AS(root && subkey && access, "rootkey && subkey && access");
  return OpenInto(key_, root, subkey, access);
}

LONG RegKey::CreateKey(const wchar_t* name, REGSAM access) {
  DCHECK(name && access);
  return CreateInto(key_, key_.Get(), name, access, nullptr);
}

LONG RegKey::OpenKey(const wchar_t* relative_key_name, REGSAM access) {
  DCHECK(relative_key_name && access);
  return OpenInto(key_, key_.Get(), relative_key_name, access);
}

bool RegKey::HasValue(const wchar_t* name) const {
  return ::RegQueryValueExW(key_.Get(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

DWORD RegKey::GetValueCount() const {
  DWORD count = 0;
  const LONG error = ::RegQueryInfoKeyW(key_.Get(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, &count, nullptr, nullptr, nullptr, nullptr);
  return error == ERROR_SUCCESS ? count : 0;
}

LONG RegKey::DeleteKey(const wchar_t* name) {
  DCHECK(key_);
  DCHECK(name);
  // The system would take null for this key itself, and empty it.
  if (!name) return ERROR_INVALID_PARAMETER;
  return detail::DeleteKeyTree(key_.Get(), name);
}

LONG RegKey::DeleteValue(const wchar_t* value_name) {
  DCHECK(key_);
  DCHECK(value_name);
  return ::RegDeleteValueW(key_.Get(), value_name);
}

LONG RegKey::ReadValue(const wchar_t* name, DWORD* out_value) const {
  return ReadNumber(key_.Get(), name, REG_DWORD, out_value);
}

LONG RegKey::ReadValue(const wchar_t* name, int64_t* out_value) const {
  return ReadNumber(key_.Get(), name, REG_QWORD, out_value);
}

LONG RegKey::ReadValue(const wchar_t* name, std::wstring* out_value) const {
  DCHECK(out_value);
  if (!out_value) return ERROR_INVALID_PARAMETER;

  TextBuffer buffer;
  const auto [error, type, size] = Query(key_.Get(), name, buffer);
  if (error != ERROR_SUCCESS) return error;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_CANTREAD;

  // The registry keeps whatever bytes it was given, with or without a terminator.
  const std::wstring_view text =
      detail::UntilNul(std::wstring_view(buffer.data(), size / sizeof(wchar_t)));
  if (text.size() == kTextCapacity) return ERROR_MORE_DATA;
  if (type == REG_EXPAND_SZ) return ExpandVariables(std::wstring(text), out_value);
  *out_value = text;
  return ERROR_SUCCESS;
}

LONG RegKey::WriteValue(const wchar_t* name, DWORD value) {
  return WriteValue(name, &value, sizeof(value), REG_DWORD);
}

LONG RegKey::WriteValue(const wchar_t* name, const std::wstring& text) {
  const auto size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  return WriteValue(name, text.c_str(), size, REG_SZ);
}

LONG RegKey::WriteValue(const wchar_t* name, const void* data, DWORD size, DWORD type) {
  DCHECK_AS(data || size == 0, "data || !dsize");
  return ::RegSetValueExW(key_.Get(), name, 0, type, static_cast<const BYTE*>(data), size);
}

}  // namespace qx::win
