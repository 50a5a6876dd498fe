#include "qxutil/threading/simple_thread.h"

#include "qxutil/base/logging.h"
#include "qxutil/strings/number_conversions.h"
#include "threading/system_thread.h"

namespace qx {
namespace {

constexpr size_t kDefaultStackSize = 0;

}  // namespace

struct SimpleThread::StartupData : detail::StartHandshake {};

SimpleThread::SimpleThread(const std::string& name_prefix) : name_(name_prefix) {}

SimpleThread::~SimpleThread() {
  // Start() has reported a thread that could not be created, and there is none to join.
  if (start_failed_ && !HasBeenStarted()) return;
  DCHECK(HasBeenStarted()) << "SimpleThread was never started.";
  DCHECK(HasBeenJoined()) << "SimpleThread destroyed without being Join()ed.";
}

void SimpleThread::Start() {
  DCHECK(!HasBeenStarted()) << "Tried to Start a thread multiple times.";
  if (HasBeenStarted()) return;

  StartupData startup;
  startup_data_ = &startup;
  const bool success = startup.StartAndWait(
      kDefaultStackSize, [this] { ThreadMain(); }, thread_);
  startup_data_ = nullptr;
  start_failed_ = !success;
  DCHECK(success);
}

void SimpleThread::Join() {
  DCHECK(HasBeenStarted()) << "Tried to Join a never-started thread.";
  DCHECK(!HasBeenJoined()) << "Tried to Join a thread multiple times.";
  if (!HasBeenStarted() || HasBeenJoined()) return;

  PlatformThread::Join(thread_.Detach());
  joined_ = true;
}

void SimpleThread::ThreadMain() {
  name_ += '/' + IntToString(static_cast<int>(PlatformThread::CurrentId()));
  PlatformThread::SetName(name_.c_str());
  started_ = true;
  startup_data_->Complete();
  Run();
}

}  // namespace qx
