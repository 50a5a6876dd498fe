#include "qxutil/base/scoped_handle.h"

#include <map>
#include <set>

#include "qxutil/base/lazy_instance.h"
#include "qxutil/base/location.h"
#include "qxutil/base/lock.h"
#include "qxutil/base/logging.h"

namespace qx::win {
namespace {

// Who took a handle. Only `owner` is compared; the rest is for whoever debugs a failed check.
struct Claim {
  const void* owner;
  const void* pc1;
  const void* pc2;
  DWORD thread_id;
};

// Its callers report outside the lock, because the host's log handlers may use handles too.
class HandleTable {
 public:
  // False if the handle was already claimed.
  bool Add(HANDLE handle, const Claim& claim) {
    const AutoLock hold(lock_);
    if (handle != INVALID_HANDLE_VALUE) return claims_.emplace(handle, claim).second;
    untracked_owners_.insert(claim.owner);
    return true;
  }

  // False unless `owner` had claimed the handle.
  bool Remove(HANDLE handle, const void* owner) {
    const AutoLock hold(lock_);
    const auto claim = claims_.extract(handle);
    return claim ? claim.mapped().owner == owner : untracked_owners_.erase(owner) != 0;
  }

 private:
  Lock lock_;
  std::map<HANDLE, Claim> claims_;
  std::set<const void*> untracked_owners_;
};

// Leaky, because a handle may outlive the AtExitManager, and would then be reported as unknown.
constinit LeakyLazyInstance<HandleTable> g_handles;

}  // namespace

void HandleVerifier::StartTracking(HANDLE handle, const void* owner, const void* pc1,
                                   const void* pc2) {
  const ScopedLastError keep_error;
  if (!g_handles.Get().Add(handle, {owner, pc1, pc2, ::GetCurrentThreadId()})) CHECK(false);
}

void HandleVerifier::StopTracking(HANDLE handle, const void* owner, const void*, const void*) {
  const ScopedLastError keep_error;
  if (!g_handles.Get().Remove(handle, owner)) CHECK(false);
}

void VerifiedHandleTraits::OnAcquire(HANDLE handle, const void* owner) {
  HandleVerifier::StartTracking(handle, owner, __builtin_return_address(0),
                                tracked_objects::GetProgramCounter());
}

void VerifiedHandleTraits::OnRelease(HANDLE handle, const void* owner) {
  HandleVerifier::StopTracking(handle, owner, __builtin_return_address(0),
                               tracked_objects::GetProgramCounter());
}

void VerifiedHandleTraits::Free(HANDLE handle) {
  if (!::CloseHandle(handle)) CHECK(false);
}

}  // namespace qx::win
