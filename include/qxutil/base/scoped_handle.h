#pragma once

#include "qxutil/base/export.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"

namespace qx::win {

/// The process-wide record of which object owns which kernel handle. Any thread may call it, and it
/// never changes GetLastError(). `pc1` and `pc2` are code addresses kept for a debugger to show.
class QX_API HandleVerifier {
 public:
  HandleVerifier() = delete;

  /// Records the owner. If the handle already has one, a CHECK fails and the first owner stays.
  /// Any number of owners may claim INVALID_HANDLE_VALUE.
  static void StartTracking(HANDLE handle, const void* owner, const void* pc1, const void* pc2);

  /// Forgets the handle. A CHECK fails if it was unknown, or recorded for another owner.
  static void StopTracking(HANDLE handle, const void* owner, const void* pc1, const void* pc2);
};

/// Makes ScopedHandle report to the HandleVerifier.
struct QX_API VerifiedHandleTraits {
  using Value = HANDLE;
  static void OnAcquire(HANDLE handle, const void* owner);
  static void OnRelease(HANDLE handle, const void* owner);
  static void Free(HANDLE handle);
};

/// Owns a kernel handle. A CHECK fails if two of these own the same handle, or if closing it fails,
/// as it does when somebody else has already closed it.
using ScopedHandle = BasicScopedResource<VerifiedHandleTraits>;

}  // namespace qx::win
