#include "qxutil/win/process_detach.h"

#include <atomic>

namespace qx::win {
namespace {

constinit std::atomic<bool> g_crash_on_detach = false;

}  // namespace

void SetShouldCrashOnProcessDetach(bool crash) { g_crash_on_detach = crash; }

bool ShouldCrashOnProcessDetach() { return g_crash_on_detach; }

}  // namespace qx::win
