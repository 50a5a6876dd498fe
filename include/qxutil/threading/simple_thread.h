#pragma once

#include <atomic>
#include <string>

#include "qxutil/base/export.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/threading/platform_thread.h"

namespace qx {

/// A thread without a message loop, which calls Run() once. Its owner starts it once and joins it
/// once, and only then destroys it; a call out of that order is reported and does nothing.
class QX_API SimpleThread : public PlatformThread::Delegate {
 public:
  /// The thread will be named "<name_prefix>/<thread id>".
  explicit SimpleThread(const std::string& name_prefix);

  /// Neither stops nor joins the thread.
  ~SimpleThread() override;

  /// Returns once the thread has named itself. If it cannot be created, that is reported,
  /// HasBeenStarted() stays false, and the object may be destroyed without a report.
  virtual void Start();

  /// Waits for Run() to return.
  virtual void Join();

  /// The work of the thread.
  virtual void Run() = 0;

  /// Names the new thread, lets Start() return and calls Run().
  void ThreadMain() override;

  /// Whether the thread has come into being, and whether Join() has seen it end.
  bool HasBeenStarted() const { return started_; }
  bool HasBeenJoined() const { return joined_; }

 private:
  struct StartupData;

  std::string name_;
  StartupData* startup_data_ = nullptr;
  ScopedKernelHandle thread_;
  std::atomic<bool> started_ = false;
  bool start_failed_ = false;
  bool joined_ = false;
};

}  // namespace qx
