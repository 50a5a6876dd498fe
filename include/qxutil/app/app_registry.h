#pragma once

#include <memory>
#include <string>

#include "qxutil/base/export.h"
#include "qxutil/base/scoped_resource.h"

namespace fw::util {

/// An application's text settings under HKEY_CURRENT_USER\Software. All texts are in the system's
/// ANSI code page, and failures are logged. Copies share the open key, which the last one closes.
///
/// A key or value name that holds a NUL, which the system would read as the shorter name before it,
/// is refused in silence: the key is not opened, or the call gives false and changes nothing.
///
/// Apart from its name it has nothing to do with qx::RegEdit.
class QX_API RegEdit {
 public:
  /// Opens the key `name`, or creates it. If that fails or `name` is empty or refused, so does
  /// every call.
  explicit RegEdit(const std::string& name);

  /// Sets `value` to a REG_SZ, to the first text of a REG_MULTI_SZ, or to "" for a value of any
  /// type that has no bytes. Anything else, REG_EXPAND_SZ too, gives false and leaves it alone.
  bool GetStr(const std::string& value_name, std::string& value);

  /// Stores the bytes of `value`, without a final NUL, as the REG_ type given. The value is logged,
  /// so it must not be a secret.
  bool SetStr(const std::string& value_name, const std::string& value, unsigned long type);

 private:
  std::shared_ptr<const qx::ScopedRegistryKey> key_;  // Null, or an open key.
};

}  // namespace fw::util
