#include "threading/system_thread.h"

#include <iterator>
#include <memory>
#include <utility>

namespace qx::detail {
namespace {

constexpr DWORD kThreadNameException = 0x406D1388;
constexpr ULONG_PTR kThreadNameRecordType = 0x1000;

using ThreadBody = std::function<void()>;
using ScopedExceptionHandler = ScopedResource<void*, ::RemoveVectoredExceptionHandler>;

DWORD WINAPI RunThreadBody(void* parameter) {
  const std::unique_ptr<ThreadBody> body(static_cast<ThreadBody*>(parameter));
  (*body)();
  return 0;
}

LONG WINAPI ResumeAfterNaming(EXCEPTION_POINTERS* exception) {
  return exception->ExceptionRecord->ExceptionCode == kThreadNameException
             ? EXCEPTION_CONTINUE_EXECUTION
             : EXCEPTION_CONTINUE_SEARCH;
}

ScopedKernelHandle CreateSystemThread(size_t stack_size, ThreadBody body, DWORD flags) {
  auto parameter = std::make_unique<ThreadBody>(std::move(body));
  if (stack_size != 0) flags |= STACK_SIZE_PARAM_IS_A_RESERVATION;
  ScopedKernelHandle thread(
      ::CreateThread(nullptr, stack_size, &RunThreadBody, parameter.get(), flags, nullptr));
  if (thread) parameter.release();  // Now the thread's.
  return thread;
}

}  // namespace

ScopedKernelHandle StartSystemThread(size_t stack_size, std::function<void()> body) {
  return CreateSystemThread(stack_size, std::move(body), /*flags=*/0);
}

bool StartHandshake::StartAndWait(size_t stack_size, std::function<void()> body,
                                  ScopedKernelHandle& thread) {
  ready_.Set(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!ready_) return false;
  thread = CreateSystemThread(stack_size, std::move(body), CREATE_SUSPENDED);
  if (!thread) return false;
  ::ResumeThread(thread.Get());
  ::WaitForSingleObject(ready_.Get(), INFINITE);
  return true;
}

void StartHandshake::Complete() { ::SetEvent(ready_.Get()); }

void NameThreadInDebugger(const char* name) {
  if (!::IsDebuggerPresent()) return;

  // A debugger that does not know the exception passes it back to us.
  const ScopedExceptionHandler handler(::AddVectoredExceptionHandler(FALSE, &ResumeAfterNaming));
  if (!handler) return;

  // The last word holds two 32-bit fields: the thread's id, and flags that are all clear.
  const ULONG_PTR record[] = {kThreadNameRecordType, reinterpret_cast<ULONG_PTR>(name),
                              ::GetCurrentThreadId()};
  ::RaiseException(kThreadNameException, 0, std::size(record), record);
}

}  // namespace qx::detail
