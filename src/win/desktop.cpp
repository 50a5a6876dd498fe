#include "qxutil/win/desktop.h"

#include <cstddef>

#include "qxutil/base/logging.h"
#include "qxutil/base/windows_version.h"

namespace qx::win {
namespace {

/// The high bit says that the key is down; the low one only that it is toggled.
bool IsPressed(int virtual_key) { return ::GetKeyState(virtual_key) < 0; }

}  // namespace

void GetNonClientMetrics(NONCLIENTMETRICSW* metrics) {
  DCHECK(metrics);
  if (!metrics) return;
  // Older systems refuse a record that has the last field.
  metrics->cbSize = GetVersion() >= kVersionVista ? sizeof(NONCLIENTMETRICSW)
                                                  : offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
  const bool success =
      ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics->cbSize, metrics, 0);
  DCHECK(success);
}

bool IsShiftPressed() { return IsPressed(VK_SHIFT); }

bool IsCtrlPressed() { return IsPressed(VK_CONTROL); }

bool IsAltPressed() { return IsPressed(VK_MENU); }

}  // namespace qx::win
