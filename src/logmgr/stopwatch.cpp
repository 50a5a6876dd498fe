/*
 * Measures the time between a start and an end that share a name, and logs it as "name|cost = 12
 * ms" or in microseconds. The starts wait in one table for the whole process, behind a lock, so
 * threads share the names and a second start replaces the first. An end takes its start out of the
 * table and logs nothing if there is none.
 */
#include "qxutil/logmgr/stopwatch.h"

#include <atomic>
#include <optional>
#include <unordered_map>

#include "qxutil/base/lock.h"

namespace fw::log {
namespace {

// Both clocks, so that they can be read before the lock is taken to see which one counts.
struct Readings {
  long long milliseconds = static_cast<long long>(::GetTickCount64());
  long long counter = GetCurrTickPerfCount();
};

// The choice of clock is stored with the start, so changing the flag before the end cannot mix the
// two clocks.
struct Start {
  bool by_counter;
  Readings readings = {};
};

class StopwatchTable {
 public:
  void Put(const std::string& name, const Start& start) {
    const qx::AutoLock hold(lock_);
    running_.insert_or_assign(name, start);
  }

  std::optional<Start> Take(const std::string& name) {
    const qx::AutoLock hold(lock_);
    // Finds and removes in one step under the lock: of two ends for one start, only one gets it.
    const auto node = running_.extract(name);
    return node ? std::optional(node.mapped()) : std::nullopt;
  }

 private:
  qx::Lock lock_;
  std::unordered_map<std::string, Start> running_;
};

StopwatchTable& Stopwatches() {
  static StopwatchTable table;
  return table;
}

constinit std::atomic<bool> g_use_counter = false;

std::string ElapsedText(const Start& start, const Readings& end) {
  if (start.by_counter) {
    return std::to_string(CalcElapsePerfUS(start.readings.counter, end.counter)) + " us";
  }
  return std::to_string(end.milliseconds - start.readings.milliseconds) + " ms";
}

}  // namespace

void PerfLogStart(const std::string& name) {
  if (!name.empty()) Stopwatches().Put(name, {.by_counter = g_use_counter});
}

void PerfLogEnd(const std::string& name, QxLogSeverity severity) {
  // Read before the lock is taken, so that waiting for it does not count as cost.
  const Readings end;
  const std::optional<Start> start = Stopwatches().Take(name);
  if (!start) return;
  // Anything but kDebug becomes kInfo, so passing kFatal here does not end the process.
  if (severity != QxLogSeverity::kDebug) severity = QxLogSeverity::kInfo;
  QxLogMessageA(__FILE__, __LINE__, "fw::log::PerfLogEnd", severity).stream()
      << name << "|cost = " << ElapsedText(*start, end);
}

void SetUsePerfCountFlags(bool usePerfCounter) { g_use_counter = usePerfCounter; }

AutoPerfLog::AutoPerfLog(const std::string& name, QxLogSeverity severity)
    : name_(name), severity_(severity) {
  PerfLogStart(name_);
}

AutoPerfLog::~AutoPerfLog() { PerfLogEnd(name_, severity_); }

}  // namespace fw::log

long long GetCurrTickPerfCount() {
  LARGE_INTEGER reading = {};
  ::QueryPerformanceCounter(&reading);
  return reading.QuadPart;
}

// The division drops the fraction: at 10,000,000 ticks a second, 25 ticks are 2.5 microseconds and
// give 2.
long long CalcElapsePerfUS(long long start, long long end) {
  constexpr long long kMicrosecondsPerSecond = 1'000'000;
  LARGE_INTEGER frequency = {};
  ::QueryPerformanceFrequency(&frequency);
  if (frequency.QuadPart == 0) return 1;
  // In 64 bits the product would overflow after some ten days.
  return static_cast<long long>((__int128{end} - start) * kMicrosecondsPerSecond /
                                frequency.QuadPart);
}
