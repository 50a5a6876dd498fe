#pragma once

#include "qxutil/base/windows.h"

namespace qx {

/// Puts the thread's last-error value back at the end of the scope, so that cleaning up or logging
/// after a failure does not hide its cause.
class ScopedLastError {
 public:
  ScopedLastError() = default;
  ScopedLastError(const ScopedLastError&) = delete;
  ScopedLastError& operator=(const ScopedLastError&) = delete;
  ~ScopedLastError() { Restore(); }

  /// Puts the value back now as well.
  void Restore() const { ::SetLastError(error_); }

 private:
  const DWORD error_ = ::GetLastError();
};

}  // namespace qx
