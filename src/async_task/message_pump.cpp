#include "qxutil/async_task/message_pump.h"

#include "threading/pump_cycles.h"

namespace async_task {

MessagePump::~MessagePump() = default;

void MessagePump::SetNoRunCallDelegate(Delegate*) {}

MessagePumpDefault::MessagePumpDefault()
    : event_(/*manual_reset=*/false, /*initially_signaled=*/false) {}

MessagePumpDefault::~MessagePumpDefault() = default;

void MessagePumpDefault::Run(Delegate* delegate) {
  qx::detail::RunEventCycle(*delegate, keep_running_, delayed_work_time_, event_);
}

void MessagePumpDefault::Quit() { keep_running_ = false; }

void MessagePumpDefault::ScheduleWork() { event_.Signal(); }

void MessagePumpDefault::ScheduleDelayedWork(const Time& delayed_work_time) {
  delayed_work_time_ = delayed_work_time;
}

}  // namespace async_task
