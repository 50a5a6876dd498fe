#include "threading/completion_port.h"

#include <new>

namespace qx::detail {
namespace {

constexpr DWORD kConcurrentThreads = 1;

}  // namespace

HANDLE CreateCompletionPort() {
  return ::CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, kConcurrentThreads);
}

bool AssociateWithPort(HANDLE port, HANDLE file, ULONG_PTR key) {
  // Given no port, the system would tie the file to a new one that nobody reads.
  return port && ::CreateIoCompletionPort(file, port, key, kConcurrentThreads);
}

bool PostWakeUpPacket(HANDLE port, void* pump) {
  return ::PostQueuedCompletionStatus(port, 0, reinterpret_cast<ULONG_PTR>(pump),
                                      static_cast<OVERLAPPED*>(pump));
}

std::optional<CompletionPacket> ReadCompletion(HANDLE port, DWORD timeout) {
  CompletionPacket packet;
  if (!::GetQueuedCompletionStatus(port, &packet.bytes, &packet.key, &packet.overlapped, timeout)) {
    if (!packet.overlapped) return std::nullopt;
    packet.error = ::GetLastError();
  }
  return packet;
}

void FreeAbandonedContext(void* context) {
  // Unsized, because the owner may have put more after the fields that the pump knows.
  ::operator delete(context);
}

}  // namespace qx::detail
