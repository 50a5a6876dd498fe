#pragma once

#include <atomic>
#include <string>

#include "base/log_file.h"
#include "qxutil/base/lazy_instance.h"
#include "qxutil/base/logging.h"

namespace qx::detail {

/// Where the lines of one kind of log statement go, and how they look. The set-up functions change
/// LogMessage's channel; FixedLogMessage has another that keeps these defaults.
struct LogChannel {
  /// Writes the prefix, and marks where the message starts.
  void BeginLine(internal::LogLine& line) const;

  /// Sends a finished line to the debugger, standard error and the file, as the settings say.
  void Write(logging::LogSeverity severity, const std::string& text);

  bool WritesToFile() const;

  std::atomic<logging::LoggingDestination> destination = logging::kLogToFile;
  std::atomic<bool> shows_process_id = false;
  std::atomic<bool> shows_thread_id = false;
  std::atomic<bool> shows_timestamp = true;
  std::atomic<bool> shows_tick_count = false;

  // Leaky, so that logging works during and after shutdown.
  LeakyLazyInstance<logging::LogFile> file;
};

}  // namespace qx::detail
