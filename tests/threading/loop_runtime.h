#pragma once

#include "qxutil/base/bind.h"
#include "qxutil/threading/message_loop.h"
#include "qxutil/threading/thread.h"
#include "support/loop_fixture.h"

/// How the shared fixtures reach the loops of namespace qx.
struct Main {
  using Loop = qx::MessageLoop;
  using Pump = qx::MessagePumpForUI;
  using Thread = qx::Thread;
  static constexpr UINT kWakeUp = 0x401;

  static HWND FindPumpWindow() {
    return qxtest::FindOwnWindow(HWND_MESSAGE, L"Qx_MessagePumpWindow");
  }

  static void Post(Loop& loop, qxtest::Work work, int64_t delay_ms, bool nestable) {
    const auto post = nestable ? &Loop::PostDelayedTask : &Loop::PostNonNestableDelayedTask;
    (loop.*post)(FROM_HERE, qx::Bind(std::move(work)), qx::TimeDelta::FromMilliseconds(delay_ms));
  }
};
