#pragma once

// The shared pump cores, as the older runtime uses them.

#include "qxutil/async_task/message_pump.h"
#include "qxutil/async_task/time.h"
#include "qxutil/threading/pump_state.h"
#include "threading/window_pump_cycle.h"

namespace qx::detail {

using OlderPumpState =
    internal::WindowsPumpState<async_task::MessagePump::Delegate, async_task::Time>;
using OlderWindowPumpCycle = WindowPumpCycle<OlderPumpState>;

}  // namespace qx::detail
