#include "qxutil/win/process.h"

#include "base/find_function.h"
#include "qxutil/base/logging.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows_version.h"

namespace qx {

Process Process::Current() { return Process(::GetCurrentProcess()); }

bool Process::is_current() const { return handle_ == ::GetCurrentProcess(); }

DWORD Process::pid() const {
  if (!handle_) return 0;
  // The handle may have been opened only to wait for the process or to end it.
  const HANDLE self = ::GetCurrentProcess();
  ScopedKernelHandle queryable;
  if (!::DuplicateHandle(self, handle_, self, queryable.Receive(), PROCESS_QUERY_INFORMATION, FALSE,
                         0)) {
    NOTREACHED();
    return 0;
  }
  return ::GetProcessId(queryable.Get());
}

void Process::Close() {
  if (handle_ && !is_current()) ::CloseHandle(handle_);
  handle_ = nullptr;
}

void Process::Terminate(int result_code) {
  // The system would take null for the calling process.
  if (!handle_) return;
  const auto terminate = detail::FindFunction<LONG WINAPI(HANDLE, LONG)>(
      ::GetModuleHandleW(L"ntdll.dll"), "NtTerminateProcess");
  if (terminate) terminate(handle_, result_code);
}

int Process::GetPriority() const {
  DCHECK_AS(handle_, "process_");
  return static_cast<int>(::GetPriorityClass(handle_));
}

bool Process::CanBackgroundProcesses() { return true; }

bool Process::IsProcessBackgrounded() const {
  if (!handle_) return false;
  const int priority = GetPriority();
  return priority == IDLE_PRIORITY_CLASS || priority == BELOW_NORMAL_PRIORITY_CLASS;
}

bool Process::SetProcessBackgrounded(bool backgrounded) {
  if (!handle_) return false;
  // Only a process itself may use background mode.
  if (is_current() && win::GetVersion() >= win::kVersionVista) {
    return ::SetPriorityClass(
        handle_, backgrounded ? PROCESS_MODE_BACKGROUND_BEGIN : PROCESS_MODE_BACKGROUND_END);
  }
  return ::SetPriorityClass(handle_,
                            backgrounded ? BELOW_NORMAL_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS);
}

}  // namespace qx
