#pragma once

#include <list>
#include <memory>
#include <optional>

#include "qxutil/base/export.h"
#include "qxutil/base/scoped_handle.h"
#include "qxutil/base/time.h"
#include "qxutil/base/windows.h"
#include "qxutil/threading/message_pump.h"
#include "qxutil/threading/observer_list.h"
#include "qxutil/threading/pump_state.h"

namespace qx {

/// The base of the pumps that share their thread with events from Windows.
class QX_API MessagePumpWin
    : public MessagePump,
      protected internal::WindowsPumpState<MessagePump::Delegate, TimeTicks> {
 public:
  void Run(Delegate* delegate) override;

  /// Outside a run, a DCHECK fails and nothing changes.
  void Quit() override;

  using WindowsPumpState::GetCurrentDelay;

 protected:
  MessagePumpWin() = default;
  ~MessagePumpWin() override;

 private:
  /// Serves the innermost run until it is quit.
  virtual void DoRunLoop() = 0;
};

/// The pump of a thread that owns windows: it alternates between window messages and tasks.
///
/// It is woken through a message-only window, so tasks also run inside another message loop, such
/// as a dialog's, that is entered during Run(). Delayed tasks are then at least 10 ms apart.
/// WM_QUIT ends the innermost run and is posted again for the loop around it.
/// If the window cannot be created, tasks run only when the thread gets other messages.
class QX_API MessagePumpForUI : public MessagePumpWin {
 public:
  /// The code with which WH_MSGFILTER hooks see each message before it is dispatched.
  static const int kMessageFilterCode = 0x5001;

  /// Creates the window on the calling thread.
  MessagePumpForUI();

  void ScheduleWork() override;
  void ScheduleDelayedWork(const TimeTicks& delayed_work_time) override;

 protected:
  ~MessagePumpForUI() override;

 private:
  class Cycle;

  static LRESULT CALLBACK WndProcThunk(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void InitMessageWnd();
  void DoRunLoop() override;

  HWND message_window_ = nullptr;
  std::unique_ptr<Cycle> cycle_;
};

/// The pump of a thread that serves overlapped I/O. It sleeps on a completion port. Its runs are
/// not meant to nest.
class QX_API MessagePumpForIO : public MessagePumpWin {
 public:
  struct IOContext;

  /// Receives completions, on the pump's thread.
  class IOHandler {
   public:
    virtual ~IOHandler() = default;

    /// `error` is 0 on success; otherwise `bytes_transfered` is. For a job, `bytes_transfered` is
    /// the JOB_OBJECT_MSG_ number, and `context` is that message's value and not an address.
    virtual void HandleCompletion(IOContext* context, DWORD bytes_transfered, DWORD error) = 0;
  };

  /// Told before and after each call of a handler.
  class IOObserver {
   public:
    virtual void WillHandleIOEvent() = 0;
    virtual void DidHandleIOEvent() = 0;

   protected:
    virtual ~IOObserver() = default;
  };

  /// What each operation on a registered handle must pass as its OVERLAPPED. To give up a pending
  /// operation, clear `handler`: the pump then frees the context, which must have come from `new`,
  /// when the completion arrives. It runs no destructor.
  struct IOContext {
    OVERLAPPED overlapped;
    IOHandler* handler;  ///< The handler that the handle was registered with.
  };

  MessagePumpForIO();

  void ScheduleWork() override;
  void ScheduleDelayedWork(const TimeTicks& delayed_work_time) override;

  /// Sends the completions of a handle opened for overlapped I/O to `handler`, for the rest of the
  /// handle's life. A DCHECK fails if the system refuses.
  void RegisterIOHandler(HANDLE file_handle, IOHandler* handler);

  /// Sends a job's notifications to `handler`. False if the system refuses.
  bool RegisterJobObject(HANDLE job_handle, IOHandler* handler);

  /// Waits up to `timeout` milliseconds for one completion or wake-up; false if none came. With a
  /// `filter`, another handler's completion is kept for a later call, so true does not mean that
  /// the filter was called.
  bool WaitForIOCompletion(DWORD timeout, IOHandler* filter);

  void AddIOObserver(IOObserver* observer);
  void RemoveIOObserver(IOObserver* observer);

 protected:
  ~MessagePumpForIO() override;

 private:
  struct CompletionRecord {
    IOHandler* handler;
    IOContext* context;
    DWORD bytes_transfered;
    DWORD error;
    bool has_valid_io_context;
  };

  void DoRunLoop() override;
  void WaitForWork();
  std::optional<CompletionRecord> TakeSavedCompletion(const IOHandler* filter);
  void Deliver(const CompletionRecord& item, const IOHandler* filter);

  win::ScopedHandle port_;
  std::list<CompletionRecord> completed_io_;
  ObserverList<IOObserver> io_observer_list_;
};

}  // namespace qx
