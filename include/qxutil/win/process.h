#pragma once

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"

namespace qx {

/// A process handle, or null. It is a plain value: copies hold the same handle, and nothing but
/// Close() closes it.
class QX_API Process {
 public:
  Process() = default;
  explicit Process(HANDLE handle) : handle_(handle) {}

  /// Holds the pseudo handle of the calling process.
  static Process Current();

  HANDLE handle() const { return handle_; }

  /// Does not close the handle that it replaces.
  void set_handle(HANDLE handle) { handle_ = handle; }

  /// True only for the pseudo handle, not for a real handle of the calling process.
  bool is_current() const;

  /// 0 without a handle. Also 0, and a DCHECK fails, if the process may not be queried.
  DWORD pid() const;

  /// Closes the handle, unless it is the pseudo handle, and holds null.
  void Close();

  /// Ends the process with that exit code, without waiting for it. The handle stays open.
  void Terminate(int result_code);

  /// The priority class, such as NORMAL_PRIORITY_CLASS; 0 on failure.
  int GetPriority() const;

  /// Always true on Windows.
  static bool CanBackgroundProcesses();

  /// True if the priority class is idle or below normal.
  bool IsProcessBackgrounded() const;

  /// Sets the priority class to below normal, or to normal. Current() enters or leaves the system's
  /// background mode instead, which also lowers its disk and memory priority; asking for the mode
  /// that it is already in fails.
  bool SetProcessBackgrounded(bool backgrounded);

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace qx
