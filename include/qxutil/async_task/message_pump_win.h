#pragma once

#include <memory>

#include "qxutil/async_task/message_pump.h"
#include "qxutil/async_task/thread_switch.h"
#include "qxutil/async_task/time.h"
#include "qxutil/base/export.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"
#include "qxutil/threading/observer_list.h"
#include "qxutil/threading/pump_state.h"

namespace async_task {

/// The base of the pumps that share their thread with events from Windows.
class QX_API MessagePumpWin
    : public MessagePump,
      protected qx::internal::WindowsPumpState<MessagePump::Delegate, Time> {
 public:
  /// Told before and after each window message that the pump itself dispatches.
  class Observer {
   public:
    virtual ~Observer() = default;

    virtual void WillProcessMessage(const MSG& message) = 0;
    virtual void DidProcessMessage(const MSG& message) = 0;
  };

  ~MessagePumpWin() override;

  void Run(Delegate* delegate) override;
  void SetNoRunCallDelegate(Delegate* delegate) override;
  void Quit() override;

  /// The same as Run().
  void RunWithDispatcher(Delegate* delegate);

  /// Observers are not owned. Adding one twice does nothing.
  void AddObserver(Observer* observer);
  void RemoveObserver(Observer* observer);

  /// Tell the observers.
  void WillProcessMessage(const MSG& message);
  void DidProcessMessage(const MSG& message);

 protected:
  MessagePumpWin();

 private:
  /// Serves the innermost run until it is quit.
  virtual void DoRunLoop() = 0;

  qx::ObserverList<Observer> observers_;
  PumpRunState no_run_call_state_;
};

/// The pump of a thread that owns windows. It works as qx::MessagePumpForUI does, but is woken
/// through a CThreadSwitch, and can do without Run(): see SetNoRunCallDelegate().
class QX_API MessagePumpForUI : public MessagePumpWin {
 public:
  /// The code with which WH_MSGFILTER hooks see each message before it is dispatched.
  static const int kMessageFilterCode = 0x5001;

  /// Creates the window on the calling thread.
  MessagePumpForUI();
  ~MessagePumpForUI() override;

  void ScheduleWork() override;
  void ScheduleDelayedWork(const Time& delayed_work_time) override;

  /// Does immediate work for the code WM_USER + 1, delayed work for WM_TIMER, and nothing for any
  /// other. It ignores the parameters, and returns 0.
  LRESULT OnMessage(UINT code, WPARAM wparam, LPARAM lparam);

  /// Dispatches up to 20 paint messages, for a long task that wants its windows redrawn. Outside a
  /// run it does nothing.
  void PumpOutPendingPaintMessages();

 private:
  class Cycle;

  void InitMessageWnd();
  void DoRunLoop() override;

  std::unique_ptr<CThreadSwitch> thread_switch_;
  std::unique_ptr<Cycle> cycle_;
};

/// The pump of a thread that serves overlapped I/O. It sleeps on a completion port.
class QX_API MessagePumpForIO : public MessagePumpWin {
 public:
  /// Receives completions, on the pump's thread.
  class IOHandler {
   public:
    virtual ~IOHandler() = default;

    /// `error` is 0 if the operation succeeded.
    virtual void OnCompletion(OVERLAPPED* context, DWORD bytes_transferred, DWORD error) = 0;
  };

  MessagePumpForIO();
  ~MessagePumpForIO() override;

  void ScheduleWork() override;
  void ScheduleDelayedWork(const Time& delayed_work_time) override;

  /// Sends the completions of a handle opened for overlapped I/O to `handler`, for the rest of the
  /// handle's life. A failure is not reported. With a null handler, the pump frees each completed
  /// OVERLAPPED, which must be the start of a record made by `new`. It runs no destructor.
  void RegisterIOHandler(HANDLE file_handle, IOHandler* handler);

  /// Waits up to `timeout` milliseconds for one completion or wake-up; false if none came.
  bool WaitForIOCompletion(DWORD timeout);

 private:
  void DoRunLoop() override;

  qx::ScopedKernelHandle port_;
};

}  // namespace async_task
