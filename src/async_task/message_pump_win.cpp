#include "qxutil/async_task/message_pump_win.h"

#include <optional>

#include "async_task/pump_types.h"
#include "base/window_class.h"
#include "threading/completion_port.h"
#include "threading/pump_cycles.h"

namespace async_task {

namespace detail = qx::detail;

MessagePumpWin::MessagePumpWin() = default;

MessagePumpWin::~MessagePumpWin() = default;

void MessagePumpWin::Run(Delegate* delegate) { RunWithDispatcher(delegate); }

void MessagePumpWin::SetNoRunCallDelegate(Delegate* delegate) {
  if (delegate && !state_) {
    no_run_call_state_ = {.delegate = delegate, .no_run_call = true};
    state_ = &no_run_call_state_;
  } else if (!delegate && state_ == &no_run_call_state_) {
    state_ = nullptr;
  }
}

void MessagePumpWin::Quit() {
  if (state_) state_->quit_requested = true;
}

void MessagePumpWin::RunWithDispatcher(Delegate* delegate) {
  const detail::ScopedPumpRun<detail::OlderPumpState> run(*this, delegate);
  DoRunLoop();
}

void MessagePumpWin::AddObserver(Observer* observer) { observers_.AddObserverIfAbsent(observer); }

void MessagePumpWin::RemoveObserver(Observer* observer) { observers_.RemoveObserver(observer); }

void MessagePumpWin::WillProcessMessage(const MSG& message) {
  observers_.Notify(&Observer::WillProcessMessage, message);
}

void MessagePumpWin::DidProcessMessage(const MSG& message) {
  observers_.Notify(&Observer::DidProcessMessage, message);
}

const int MessagePumpForUI::kMessageFilterCode;

class MessagePumpForUI::Cycle final : public detail::OlderWindowPumpCycle {
 public:
  explicit Cycle(MessagePumpForUI& owner)
      : WindowPumpCycle(owner, &owner, owner.thread_switch_->GetHwnd(),
                        CThreadSwitch::kSwitchMessage, detail::kWorkMessage, kMessageFilterCode),
        owner_(owner) {}

 private:
  bool PostWakeUp() override {
    return owner_.thread_switch_->PostToHandler(&owner_, detail::kWorkMessage);
  }

  void Dispatch(const MSG& message) override {
    owner_.WillProcessMessage(message);
    WindowPumpCycle::Dispatch(message);
    owner_.DidProcessMessage(message);
  }

  MessagePumpForUI& owner_;
};

MessagePumpForUI::MessagePumpForUI() { InitMessageWnd(); }

MessagePumpForUI::~MessagePumpForUI() {
  cycle_.reset();
  if (const HWND window = thread_switch_->GetHwnd()) detail::DestroyWindowFromAnyThread(window);
}

void MessagePumpForUI::ScheduleWork() { cycle_->ScheduleWork(); }

void MessagePumpForUI::ScheduleDelayedWork(const Time& delayed_work_time) {
  cycle_->ScheduleDelayedWork(delayed_work_time);
}

LRESULT MessagePumpForUI::OnMessage(UINT code, WPARAM, LPARAM) {
  cycle_->OnMessage(code);
  return 0;
}

void MessagePumpForUI::PumpOutPendingPaintMessages() {
  // A window that never validates itself gets paint messages for ever.
  constexpr int kMaxPaintMessages = 20;
  if (!state_) return;
  MSG message;
  for (int count = 0; count < kMaxPaintMessages; ++count) {
    if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) break;
    cycle_->ProcessMessageHelper(message);
    if (state_->quit_requested) break;
  }
}

void MessagePumpForUI::InitMessageWnd() {
  thread_switch_ = std::make_unique<CThreadSwitch>();
  cycle_ = std::make_unique<Cycle>(*this);
}

void MessagePumpForUI::DoRunLoop() { cycle_->DoRunLoop(); }

MessagePumpForIO::MessagePumpForIO() : port_(detail::CreateCompletionPort()) {}

MessagePumpForIO::~MessagePumpForIO() = default;

void MessagePumpForIO::ScheduleWork() {
  detail::WakeOnce(work_posted_, [this] { return detail::PostWakeUpPacket(port_.Get(), this); });
}

void MessagePumpForIO::ScheduleDelayedWork(const Time& delayed_work_time) {
  next_delayed_time_ = delayed_work_time;
}

void MessagePumpForIO::RegisterIOHandler(HANDLE file_handle, IOHandler* handler) {
  detail::AssociateWithPort(port_.Get(), file_handle, reinterpret_cast<ULONG_PTR>(handler));
}

bool MessagePumpForIO::WaitForIOCompletion(DWORD timeout) {
  const std::optional<detail::CompletionPacket> packet =
      detail::ReadCompletion(port_.Get(), timeout);
  if (!packet) return false;
  if (packet->IsWakeUpCompletion(this)) {
    work_posted_ = false;
  } else if (auto* const handler = reinterpret_cast<IOHandler*>(packet->key)) {
    handler->OnCompletion(packet->overlapped, packet->bytes, packet->error);
  } else {
    detail::FreeAbandonedContext(packet->overlapped);
  }
  return true;
}

void MessagePumpForIO::DoRunLoop() {
  detail::OlderPumpState& pump = *this;
  detail::RunCompletionCycle(
      pump, [&] { return WaitForIOCompletion(0); },
      [&] { WaitForIOCompletion(detail::TimeoutOf(pump)); });
}

}  // namespace async_task
