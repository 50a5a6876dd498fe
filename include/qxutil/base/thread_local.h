#pragma once

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"

namespace qx {
namespace internal {

/// Windows' thread-local storage indexes, with their failures logged. Use ThreadLocalPointer.
struct QX_API ThreadLocalPlatform {
  using Slot = DWORD;

  /// If the process has run out of indexes, a CHECK fails and `slot` is TLS_OUT_OF_INDEXES.
  static void AllocateSlot(Slot& slot);
  static void FreeSlot(const Slot& slot);

  /// Leaves GetLastError() as it was, which the system's own call does not.
  static void* GetValueFromSlot(const Slot& slot);
  static void SetValueInSlot(const Slot& slot, void* value);
};

}  // namespace internal

/// A pointer of which every thread has its own, null until that thread sets it. It owns nothing:
/// when a thread ends, the object pointed to is left alone.
template <class T>
class ThreadLocalPointer {
 public:
  ThreadLocalPointer() { Platform::AllocateSlot(slot_); }
  ThreadLocalPointer(const ThreadLocalPointer&) = delete;
  ThreadLocalPointer& operator=(const ThreadLocalPointer&) = delete;
  ~ThreadLocalPointer() { Platform::FreeSlot(slot_); }

  /// The calling thread's pointer.
  T* Get() const { return static_cast<T*>(Platform::GetValueFromSlot(slot_)); }
  void Set(T* value) {
    Platform::SetValueInSlot(slot_, const_cast<void*>(static_cast<const void*>(value)));
  }

 private:
  using Platform = internal::ThreadLocalPlatform;

  Platform::Slot slot_ = TLS_OUT_OF_INDEXES;
};

}  // namespace qx
