#include "qxutil/base/thread_local.h"

#include "qxutil/base/logging.h"
#include "qxutil/base/scoped_last_error.h"

namespace qx::internal {

void ThreadLocalPlatform::AllocateSlot(Slot& slot) {
  slot = ::TlsAlloc();
  CHECK_OP_AS(slot, !=, TLS_OUT_OF_INDEXES, "slot != ((DWORD)0xFFFFFFFF)");
}

void ThreadLocalPlatform::FreeSlot(const Slot& slot) {
  if (!::TlsFree(slot)) NOTREACHED() << "Failed to deallocate tls slot with TlsFree().";
}

void* ThreadLocalPlatform::GetValueFromSlot(const Slot& slot) {
  const ScopedLastError keep_error;
  return ::TlsGetValue(slot);
}

void ThreadLocalPlatform::SetValueInSlot(const Slot& slot, void* value) {
  if (!::TlsSetValue(slot, value)) LOG(FATAL) << "Failed to TlsSetValue().";
}

}  // namespace qx::internal
