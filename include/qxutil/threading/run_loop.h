#pragma once

#include "qxutil/base/callback.h"
#include "qxutil/base/export.h"
#include "qxutil/base/weak_ptr.h"

namespace qx {

class MessageLoop;

/// One run of the calling thread's MessageLoop, which must exist. Use it once, on that thread.
///
///     qx::RunLoop run_loop;
///     worker->PostTaskAndReply(FROM_HERE, task, run_loop.QuitClosure());
///     run_loop.Run();
///
/// A run begun by a task executes nothing until MessageLoop::SetNestableTasksAllowed(true).
class QX_API RunLoop {
 public:
  RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;
  ~RunLoop();

  /// Runs the loop until Quit(). Returns at once if that has been called already.
  void Run();

  /// As Run(), but also returns when nothing is left that could run now.
  void RunUntilIdle();

  /// Ends the run after the current task, or, if runs are nested inside it, as soon as those end.
  void Quit();

  /// A closure that calls Quit(), or does nothing once this object is gone. Run it on this thread.
  Closure QuitClosure();

  /// True during Run(), nested runs included.
  bool running() const { return running_; }

 private:
  friend class MessageLoop;

  bool BeforeRun();
  void AfterRun();

  MessageLoop* const message_loop_;
  WeakPtrFactory<RunLoop> weak_owner_{this};
  RunLoop* outer_run_loop_ = nullptr;
  int depth_ = 0;
  bool run_called_ = false;
  bool quit_requested_ = false;
  bool running_ = false;
  bool quit_when_idle_ = false;
};

}  // namespace qx
