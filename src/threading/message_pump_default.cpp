#include "qxutil/threading/message_pump_default.h"

#include "qxutil/base/logging.h"
#include "threading/pump_cycles.h"

namespace qx {

MessagePumpDefault::MessagePumpDefault()
    : wake_event_(/*manual_reset=*/false, /*initially_signaled=*/false) {}

MessagePumpDefault::~MessagePumpDefault() = default;

void MessagePumpDefault::Run(Delegate* delegate) {
  DCHECK(keep_running_) << "Quit must have been called outside of Run!";
  detail::RunEventCycle(*delegate, keep_running_, next_delayed_time_, wake_event_);
}

void MessagePumpDefault::Quit() { keep_running_ = false; }

void MessagePumpDefault::ScheduleWork() { wake_event_.Signal(); }

void MessagePumpDefault::ScheduleDelayedWork(const TimeTicks& delayed_work_time) {
  next_delayed_time_ = delayed_work_time;
}

}  // namespace qx
