#include "qxutil/threading/run_loop.h"

#include "qxutil/base/bind.h"
#include "qxutil/base/logging.h"
#include "qxutil/threading/message_loop.h"

namespace qx {

RunLoop::RunLoop() : message_loop_(MessageLoop::current()) {}

RunLoop::~RunLoop() = default;

void RunLoop::Run() {
  if (!BeforeRun()) return;
  message_loop_->RunHandler();
  AfterRun();
}

void RunLoop::RunUntilIdle() {
  quit_when_idle_ = true;
  Run();
}

void RunLoop::Quit() {
  quit_requested_ = true;
  if (running_ && message_loop_->run_loop_ == this) message_loop_->QuitNow();
}

Closure RunLoop::QuitClosure() { return Bind(&RunLoop::Quit, weak_owner_.GetWeakPtr()); }

bool RunLoop::BeforeRun() {
  DCHECK(message_loop_);
  DCHECK(!run_called_);
  run_called_ = true;
  if (quit_requested_ || !message_loop_) return false;

  outer_run_loop_ = message_loop_->run_loop_;
  depth_ = outer_run_loop_ ? outer_run_loop_->depth_ + 1 : 1;
  message_loop_->run_loop_ = this;
  running_ = true;
  return true;
}

void RunLoop::AfterRun() {
  running_ = false;
  message_loop_->run_loop_ = outer_run_loop_;
  // The pump can only be told to end its innermost run, so a quit of the outer one had to wait.
  if (outer_run_loop_ && outer_run_loop_->quit_requested_) message_loop_->QuitNow();
}

}  // namespace qx
