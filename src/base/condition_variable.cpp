#include "base/condition_variable.h"

#include <iterator>

#include "base/find_function.h"
#include "base/wait_timeout.h"
#include "qxutil/base/logging.h"

namespace qx {
namespace {

constexpr DWORD kTimeForWaitersToLeaveMs = 10;

// Looked up by name, since importing them would keep the DLL from loading where they are missing.
struct SystemFunctions {
  using Operation = void WINAPI(CONDITION_VARIABLE*);
  using Sleep = BOOL WINAPI(CONDITION_VARIABLE*, CRITICAL_SECTION*, DWORD);

  HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  Operation* initialize = detail::FindFunction<Operation>(kernel, "InitializeConditionVariable");
  Sleep* sleep = detail::FindFunction<Sleep>(kernel, "SleepConditionVariableCS");
  Operation* wake = detail::FindFunction<Operation>(kernel, "WakeConditionVariable");
  Operation* wake_all = detail::FindFunction<Operation>(kernel, "WakeAllConditionVariable");
};

const SystemFunctions& System() {
  static const SystemFunctions functions;
  return functions;
}

std::unique_ptr<ConditionVarImpl> MakeImplementation(Lock* user_lock) {
  if (WinVistaCondVar::IsAvailable()) return std::make_unique<WinVistaCondVar>(user_lock);
  return std::make_unique<WinXPCondVar>(user_lock);
}

}  // namespace

ConditionVariable::ConditionVariable(Lock* user_lock) : impl_(MakeImplementation(user_lock)) {}

bool WinVistaCondVar::IsAvailable() {
  const SystemFunctions& system = System();
  return system.initialize && system.sleep && system.wake && system.wake_all;
}

WinVistaCondVar::WinVistaCondVar(Lock* user_lock) : user_lock_(user_lock) {
  DCHECK(user_lock);
  System().initialize(&variable_);
}

void WinVistaCondVar::TimedWait(TimeDelta max_time) {
  System().sleep(&variable_, user_lock_->impl_.os_lock(),
                 detail::ToWaitTimeout(max_time.InMilliseconds()));
}

void WinVistaCondVar::Broadcast() { System().wake_all(&variable_); }

void WinVistaCondVar::Signal() { System().wake(&variable_); }

WinXPCondVar::WinXPCondVar(Lock* user_lock) : user_lock_(user_lock) { DCHECK(user_lock); }

WinXPCondVar::~WinXPCondVar() {
  const AutoLock hold(internal_lock_);
  running_ = false;
  DCHECK_OP_AS(recycling_list_.size(), ==, allocation_counter_,
               "recycling_list_size_ == allocation_counter_");
  Broadcast();
  // A waiter recycles its event before it asks for the user's lock, so this ends even if the
  // caller holds that lock.
  while (recycling_list_.size() != allocation_counter_) {
    const AutoUnlock let_waiters_in(internal_lock_);
    ::Sleep(kTimeForWaitersToLeaveMs);
  }
}

void WinXPCondVar::TimedWait(TimeDelta max_time) {
  WaiterList::iterator waiter;
  {
    const AutoLock hold(internal_lock_);
    if (!running_) return;
    waiter = Enlist();
  }
  const AutoUnlock let_others_in(*user_lock_);
  ::WaitForSingleObject(waiter->event.Get(), detail::ToWaitTimeout(max_time.InMilliseconds()));
  const AutoLock hold(internal_lock_);
  Recycle(waiter);
}

void WinXPCondVar::Broadcast() {
  const AutoLock hold(internal_lock_);
  while (!waiting_list_.empty()) Wake(waiting_list_.begin());
}

void WinXPCondVar::Signal() {
  const AutoLock hold(internal_lock_);
  if (!waiting_list_.empty()) Wake(std::prev(waiting_list_.end()));
}

WinXPCondVar::WaiterList::iterator WinXPCondVar::Enlist() {
  if (recycling_list_.empty()) {
    recycling_list_.emplace_back();
    ++allocation_counter_;
  }
  const WaiterList::iterator waiter = recycling_list_.begin();
  waiting_list_.splice(waiting_list_.end(), recycling_list_, waiter);
  if (!waiter->event) waiter->event.Set(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  DCHECK_AS(waiter->event, "cv_event->handle()");
  return waiter;
}

void WinXPCondVar::Wake(WaiterList::iterator waiter) {
  woken_list_.splice(woken_list_.end(), waiting_list_, waiter);
  waiter->woken = true;
  // If the wait has just timed out, this ends the event's next wait early, which callers allow for.
  ::SetEvent(waiter->event.Get());
}

void WinXPCondVar::Recycle(WaiterList::iterator waiter) {
  recycling_list_.splice(recycling_list_.end(), waiter->woken ? woken_list_ : waiting_list_,
                         waiter);
  waiter->woken = false;
}

}  // namespace qx
