#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"
#include "qxutil/win/registry.h"

namespace qx {

/// A win::RegKey that reports success as true and takes its access as ACCESS_KEY_ flags.
///
/// Copies share one key, without a lock: opening or closing through one does so for all of them.
///
/// A key or value name that holds a NUL, which the system would read as the shorter name before
/// it, is refused: the call gives false and changes nothing in the registry.
class QX_API RegEdit {
 public:
  /// KEY_READ, KEY_WRITE, KEY_EXECUTE and KEY_ALL_ACCESS. Combine them with |.
  static const uint32_t ACCESS_KEY_READ = 1;
  static const uint32_t ACCESS_KEY_WRITE = 2;
  static const uint32_t ACCESS_KEY_EXECUTE = 4;
  static const uint32_t ACCESS_KEY_ALL_ACCESS = 8;

  /// A closed key.
  RegEdit();

  /// Opens Software\<application> of the current user, if it exists, for reading only. A name that
  /// leads to Software itself, such as the empty one, gives a closed key: that holds every
  /// program's settings and is no application's own.
  explicit RegEdit(const std::wstring& application);

  /// Create() if the flags allow writing, else Open().
  RegEdit(HKEY root, const std::wstring& path, uint32_t flags);

  // Declared so that moving copies: an editor is never without its shared key.
  RegEdit(const RegEdit&) = default;
  RegEdit& operator=(const RegEdit&) = default;

  /// All four close the key that was held, also when they fail or refuse the name.
  bool Open(HKEY root, const std::wstring& path, uint32_t flags);
  bool Create(HKEY root, const std::wstring& path, uint32_t flags);
  bool OpenKey(const std::wstring& name, uint32_t flags);
  bool CreateKey(const std::wstring& name, uint32_t flags);

  void Close();

  /// True if the shared key is open.
  bool Valid() const;

  bool HasValue(const std::wstring& name) const;

  /// 0 on failure.
  int GetValueCount() const;

  /// Deletes a subkey with everything below it, a link as the link only, as
  /// win::RegKey::DeleteKey() does. The empty name means this key itself. False for the root of a
  /// hive, with nothing deleted.
  bool DeleteKey(const std::wstring& name);

  bool DeleteValue(const std::wstring& name);

  /// A read that fails sets an int to 0, and leaves the other types as they were.
  bool ReadValue(const std::wstring& name, int* value) const;
  bool ReadValue(const std::wstring& name, unsigned long* value) const;
  bool ReadValue(const std::wstring& name, int64_t* value) const;
  bool ReadValue(const std::wstring& name, std::wstring* value) const;

  /// Stores a REG_DWORD (the first two), a REG_QWORD or a REG_SZ.
  bool WriteValue(const std::wstring& name, int value);
  bool WriteValue(const std::wstring& name, unsigned long value);
  bool WriteValue(const std::wstring& name, int64_t value);
  bool WriteValue(const std::wstring& name, const std::wstring& value);

 private:
  std::shared_ptr<win::RegKey> key_;
};

}  // namespace qx
