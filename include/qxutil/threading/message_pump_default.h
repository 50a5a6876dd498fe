#pragma once

#include "qxutil/base/export.h"
#include "qxutil/base/time.h"
#include "qxutil/base/waitable_event.h"
#include "qxutil/threading/message_pump.h"

namespace qx {

/// The pump of a thread that only runs tasks. It sleeps on an event.
class QX_API MessagePumpDefault : public MessagePump {
 public:
  MessagePumpDefault();

  void Run(Delegate* delegate) override;
  void Quit() override;
  void ScheduleWork() override;
  void ScheduleDelayedWork(const TimeTicks& delayed_work_time) override;

 protected:
  ~MessagePumpDefault() override;

 private:
  bool keep_running_ = true;
  WaitableEvent wake_event_;
  TimeTicks next_delayed_time_;
};

}  // namespace qx
