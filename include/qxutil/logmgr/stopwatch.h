#pragma once

// Named stopwatches that log what they measure. The names belong to the process: any thread may end
// a stopwatch that another has started.

#include <string>

#include "qxutil/base/export.h"
#include "qxutil/logmgr/log_statement.h"

namespace fw::log {

/// Starts, or restarts, the stopwatch of this name. An empty name is ignored.
QX_API void PerfLogStart(const std::string& name);

/// Ends the stopwatch and logs "fw::log::PerfLogEnd|name|cost = 250 ms": at kDebug if `severity` is
/// kDebug, and at kInfo for every other value. Does nothing if no such stopwatch runs.
QX_API void PerfLogEnd(const std::string& name, QxLogSeverity severity);

/// Chooses the clock of stopwatches started from now on: the performance counter, logged in "us",
/// or, as at first, the system's tick count, logged in "ms".
QX_API void SetUsePerfCountFlags(bool usePerfCounter);

/// Runs a stopwatch until the end of the scope. Copies share it, and the first to go ends it.
class QX_API AutoPerfLog {
 public:
  AutoPerfLog(const std::string& name, QxLogSeverity severity);
  AutoPerfLog(const AutoPerfLog&) = default;
  AutoPerfLog& operator=(const AutoPerfLog&) = default;
  ~AutoPerfLog();

 private:
  std::string name_;
  QxLogSeverity severity_;
};

}  // namespace fw::log

/// The performance counter's reading.
QX_API long long GetCurrTickPerfCount();

/// The whole microseconds between two such readings; negative if `end` is the earlier one.
QX_API long long CalcElapsePerfUS(long long start, long long end);
