#pragma once

#include <cstdint>
#include <string>

#include "qxutil/base/export.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"

namespace qx::win {

/// Owns one open registry key, for one thread at a time. It can be moved but not copied.
///
/// A LONG result is a Windows error code, ERROR_SUCCESS if all went well. Whatever needs a key
/// fails on a closed one. The empty value name stands for the key's default value.
class QX_API RegKey {
 public:
  /// A closed key.
  RegKey() = default;

  /// Create() if `access` has KEY_SET_VALUE, KEY_CREATE_SUB_KEY or KEY_CREATE_LINK, else Open().
  /// Valid() tells how it went. A null root, with a null subkey, gives a closed key.
  RegKey(HKEY root, const wchar_t* subkey, REGSAM access);

  // The next five close the key that was held, also when they fail.

  /// Opens the key, creating whatever is missing of its path. `disposition` receives
  /// REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
  LONG Create(HKEY root, const wchar_t* subkey, REGSAM access);
  LONG Create(HKEY root, const wchar_t* subkey, REGSAM access, DWORD* disposition);

  /// Opens a key that exists.
  LONG Open(HKEY root, const wchar_t* subkey, REGSAM access);

  /// The same two for a key below the one that is held.
  LONG CreateKey(const wchar_t* name, REGSAM access);
  LONG OpenKey(const wchar_t* relative_key_name, REGSAM access);

  void Close() { key_.Close(); }

  /// True if a key is open.
  bool Valid() const { return key_.IsValid(); }

  bool HasValue(const wchar_t* name) const;

  /// 0 on failure.
  DWORD GetValueCount() const;

  /// Deletes a subkey with everything below it. The empty name means this key itself. A link,
  /// whether below the subkey or the subkey itself, is deleted as the link, and nothing that it
  /// leads to is touched. The root of a hive (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE,
  /// HKEY_CLASSES_ROOT, HKEY_USERS or HKEY_CURRENT_CONFIG as this process sees it, whatever name
  /// leads to it) gives ERROR_ACCESS_DENIED and keeps all it holds. ERROR_SUCCESS only once the
  /// whole tree is gone; after another failure part of it may be.
  LONG DeleteKey(const wchar_t* name);

  LONG DeleteValue(const wchar_t* value_name);

  // A read that fails leaves `out_value` as it was.

  /// A REG_DWORD, or a REG_QWORD for the second, or a REG_BINARY of exactly that size. Any other
  /// type or size gives ERROR_CANTREAD.
  LONG ReadValue(const wchar_t* name, DWORD* out_value) const;
  LONG ReadValue(const wchar_t* name, int64_t* out_value) const;

  /// A REG_SZ, or a REG_EXPAND_SZ with its %variables% expanded, up to the first NUL if it has one.
  /// More than 1023 characters, stored or expanded, give ERROR_MORE_DATA, and other types
  /// ERROR_CANTREAD.
  LONG ReadValue(const wchar_t* name, std::wstring* out_value) const;

  /// Stores a REG_DWORD, a REG_SZ, or `size` bytes of any type.
  LONG WriteValue(const wchar_t* name, DWORD value);
  LONG WriteValue(const wchar_t* name, const std::wstring& text);
  LONG WriteValue(const wchar_t* name, const void* data, DWORD size, DWORD type);

 private:
  ScopedRegistryKey key_;
};

}  // namespace qx::win
