#include "qxutil/app/main_thread.h"

#include <atomic>
#include <bit>
#include <cstdint>

#include "app/system_snapshot.h"

namespace {

// No thread has the id 0.
constinit std::atomic<DWORD> g_named_thread = 0;
constinit std::atomic<DWORD> g_detected_thread = 0;

void SetIfUnset(std::atomic<DWORD>& latch, DWORD thread_id) {
  DWORD unset = 0;
  latch.compare_exchange_strong(unset, thread_id);
}

// 0 if the system does not tell.
uint64_t CreationTime(DWORD thread_id) {
  const qx::ScopedKernelHandle thread(::OpenThread(THREAD_QUERY_INFORMATION, FALSE, thread_id));
  FILETIME created, ended, kernel, user;
  if (!thread || !::GetThreadTimes(thread.Get(), &created, &ended, &kernel, &user)) return 0;
  return std::bit_cast<uint64_t>(created);
}

DWORD FindOldestThread() {
  DWORD oldest = 0;
  uint64_t earliest = UINT64_MAX;
  for (const THREADENTRY32& thread : qx::detail::ListThreads()) {
    if (thread.th32OwnerProcessID != ::GetCurrentProcessId()) continue;
    const uint64_t created = CreationTime(thread.th32ThreadID);
    if (created != 0 && created < earliest) {
      earliest = created;
      oldest = thread.th32ThreadID;
    }
  }
  return oldest;
}

}  // namespace

void SetSpecialMainThreadId(unsigned long thread_id) { SetIfUnset(g_named_thread, thread_id); }

unsigned long GetCurrProcessMainThreadId() {
  if (const DWORD named = g_named_thread) return named;
  if (g_detected_thread == 0) SetIfUnset(g_detected_thread, FindOldestThread());
  return g_detected_thread;
}

bool IsCurrMainModuleThread() { return ::GetCurrentThreadId() == GetCurrProcessMainThreadId(); }
