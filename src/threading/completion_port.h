#pragma once

// The completion port of an I/O pump, in either runtime. The pump wakes itself with a packet that
// has its own address as both the key and the OVERLAPPED.

#include <optional>

#include "qxutil/base/windows.h"

namespace qx::detail {

struct CompletionPacket {
  /// True if PostWakeUpPacket() sent it for that pump.
  bool IsWakeUpCompletion(const void* pump) const {
    return key == reinterpret_cast<ULONG_PTR>(pump) && overlapped == pump;
  }

  ULONG_PTR key = 0;
  OVERLAPPED* overlapped = nullptr;
  DWORD bytes = 0;
  DWORD error = ERROR_SUCCESS;
};

/// A port for one thread, which the caller must close; null on failure.
HANDLE CreateCompletionPort();

/// Sends the completions of `file` to the port, marked with `key`. False if the system refuses.
bool AssociateWithPort(HANDLE port, HANDLE file, ULONG_PTR key);

bool PostWakeUpPacket(HANDLE port, void* pump);

/// The next packet, of a successful or a failed operation; nothing if none came in time.
std::optional<CompletionPacket> ReadCompletion(HANDLE port, DWORD timeout);

/// Frees the context of an operation that its owner gave up.
void FreeAbandonedContext(void* context);

}  // namespace qx::detail
