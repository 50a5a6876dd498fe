#include "qxutil/threading/message_pump_win.h"

#include <algorithm>

#include "base/window_class.h"
#include "qxutil/base/logging.h"
#include "threading/completion_port.h"
#include "threading/pump_cycles.h"
#include "threading/window_pump_cycle.h"

namespace qx {
namespace {

using PumpState = internal::WindowsPumpState<MessagePump::Delegate, TimeTicks>;

constexpr wchar_t kWindowClass[] = L"Qx_MessagePumpWindow";

// Set in a completion key, which is otherwise a handler's address, if its packets have no context.
constexpr ULONG_PTR kNoContextBit = 1;

ULONG_PTR KeyOf(const MessagePumpForIO::IOHandler* handler) {
  const auto key = reinterpret_cast<ULONG_PTR>(handler);
  DCHECK_AS((key & kNoContextBit) == 0, "(key & 1) == 0");
  return key;
}

}  // namespace

MessagePumpWin::~MessagePumpWin() = default;

void MessagePumpWin::Run(Delegate* delegate) {
  const detail::ScopedPumpRun<PumpState> run(*this, delegate);
  DoRunLoop();
}

void MessagePumpWin::Quit() {
  DCHECK(state_);
  if (state_) state_->quit_requested = true;
}

const int MessagePumpForUI::kMessageFilterCode;

class MessagePumpForUI::Cycle final : public detail::WindowPumpCycle<PumpState> {
 public:
  explicit Cycle(MessagePumpForUI& owner)
      : WindowPumpCycle(owner, &owner, owner.message_window_, detail::kWorkMessage,
                        /*wake_up_lparam=*/0, kMessageFilterCode),
        owner_(owner) {}

 private:
  bool PostWakeUp() override {
    return ::PostMessageW(owner_.message_window_, detail::kWorkMessage,
                          reinterpret_cast<WPARAM>(&owner_), 0);
  }

  const MessagePumpForUI& owner_;
};

MessagePumpForUI::MessagePumpForUI() { InitMessageWnd(); }

MessagePumpForUI::~MessagePumpForUI() {
  cycle_.reset();
  if (!message_window_) return;
  detail::DestroyWindowFromAnyThread(message_window_);
  detail::ReleaseWindowClass(kWindowClass);
}

void MessagePumpForUI::ScheduleWork() { cycle_->ScheduleWork(); }

void MessagePumpForUI::ScheduleDelayedWork(const TimeTicks& delayed_work_time) {
  cycle_->ScheduleDelayedWork(delayed_work_time);
}

LRESULT MessagePumpForUI::WndProcThunk(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (detail::TakeHiddenWindowMessage(window, message, wparam, lparam)) return 0;
  if (message == WM_TIMER || message == detail::kWorkMessage) {
    Cycle::Deliver(wparam, window, message);
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

void MessagePumpForUI::InitMessageWnd() {
  message_window_ = detail::CreateMessageWindow(kWindowClass, &WndProcThunk, nullptr);
  if (!message_window_) LOG_LAST_ERROR(ERROR) << "Cannot create the message pump's window";
  cycle_ = std::make_unique<Cycle>(*this);
}

void MessagePumpForUI::DoRunLoop() { cycle_->DoRunLoop(); }

MessagePumpForIO::MessagePumpForIO() : port_(detail::CreateCompletionPort()) {
  DCHECK(port_.IsValid());
}

MessagePumpForIO::~MessagePumpForIO() = default;

void MessagePumpForIO::ScheduleWork() {
  detail::WakeOnce(work_posted_, [this] { return detail::PostWakeUpPacket(port_.Get(), this); });
}

void MessagePumpForIO::ScheduleDelayedWork(const TimeTicks& delayed_work_time) {
  next_delayed_time_ = delayed_work_time;
}

void MessagePumpForIO::RegisterIOHandler(HANDLE file_handle, IOHandler* handler) {
  if (detail::AssociateWithPort(port_.Get(), file_handle, KeyOf(handler))) return;
  if (logging::DchecksAreOn()) LOG_LAST_ERROR(ERROR_REPORT) << "Check failed: port. ";
}

bool MessagePumpForIO::RegisterJobObject(HANDLE job_handle, IOHandler* handler) {
  JOBOBJECT_ASSOCIATE_COMPLETION_PORT association = {
      .CompletionKey = reinterpret_cast<void*>(KeyOf(handler) | kNoContextBit),
      .CompletionPort = port_.Get()};
  return ::SetInformationJobObject(job_handle, JobObjectAssociateCompletionPortInformation,
                                   &association, sizeof(association));
}

bool MessagePumpForIO::WaitForIOCompletion(DWORD timeout, IOHandler* filter) {
  if (const std::optional<CompletionRecord> saved = TakeSavedCompletion(filter)) {
    Deliver(*saved, filter);
    return true;
  }
  const std::optional<detail::CompletionPacket> packet =
      detail::ReadCompletion(port_.Get(), timeout);
  if (!packet) return false;
  if (packet->IsWakeUpCompletion(this)) {
    DCHECK_AS(packet->bytes == 0, "!item.bytes_transfered");
    work_posted_ = false;
    return true;
  }
  Deliver({.handler = reinterpret_cast<IOHandler*>(packet->key & ~kNoContextBit),
           .context = reinterpret_cast<IOContext*>(packet->overlapped),
           .bytes_transfered = packet->error == ERROR_SUCCESS ? packet->bytes : 0,
           .error = packet->error,
           .has_valid_io_context = (packet->key & kNoContextBit) == 0},
          filter);
  return true;
}

void MessagePumpForIO::AddIOObserver(IOObserver* observer) {
  io_observer_list_.AddObserver(observer);
}

void MessagePumpForIO::RemoveIOObserver(IOObserver* observer) {
  io_observer_list_.RemoveObserver(observer);
}

void MessagePumpForIO::DoRunLoop() {
  detail::RunCompletionCycle<PumpState>(
      *this, [this] { return WaitForIOCompletion(0, nullptr); }, [this] { WaitForWork(); });
}

void MessagePumpForIO::WaitForWork() {
  DCHECK_EQ(1, state_->run_depth) << "Cannot nest an IO message loop!";
  WaitForIOCompletion(detail::TimeoutOf<PumpState>(*this), nullptr);
}

std::optional<MessagePumpForIO::CompletionRecord> MessagePumpForIO::TakeSavedCompletion(
    const IOHandler* filter) {
  const auto saved = std::ranges::find_if(completed_io_, [filter](const CompletionRecord& item) {
    return !filter || item.handler == filter;
  });
  if (saved == completed_io_.end()) return std::nullopt;
  const CompletionRecord item = *saved;
  completed_io_.erase(saved);
  return item;
}

void MessagePumpForIO::Deliver(const CompletionRecord& item, const IOHandler* filter) {
  if (item.has_valid_io_context && !item.context->handler) {
    detail::FreeAbandonedContext(item.context);
  } else if (filter && item.handler != filter) {
    completed_io_.push_back(item);
  } else {
    DCHECK(!item.has_valid_io_context || (item.context->handler == item.handler));
    io_observer_list_.Notify(&IOObserver::WillHandleIOEvent);
    item.handler->HandleCompletion(item.context, item.bytes_transfered, item.error);
    io_observer_list_.Notify(&IOObserver::DidHandleIOEvent);
  }
}

}  // namespace qx
