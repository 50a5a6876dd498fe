#include "logmgr/loggers.h"

#include <log4cplus/helpers/loglog.h>

#include <atomic>

#include "base/process_exit.h"

namespace qx::detail {
namespace {

constinit std::atomic<Loggers*> g_loggers = nullptr;

// Made after log4cplus's own static objects, and so destroyed before them. Its per-thread data
// needs no help: that is in a fiber-local slot, which frees it when a thread ends or the DLL goes.
class LoggersOwner {
 public:
  LoggersOwner() {
    log4cplus::initialize();
    log4cplus::helpers::LogLog& internal_log = log4cplus::helpers::getLogLog();
    internal_log.setInternalDebugging(false);
    internal_log.setQuietMode(true);
    g_loggers = new Loggers;
  }

  ~LoggersOwner() {
    Loggers* const loggers = g_loggers.exchange(nullptr);
    // A thread that was stopped in the middle of a line holds its log's lock for ever.
    if (!ProcessIsEnding()) delete loggers;
  }
};

}  // namespace

Loggers& GetLoggers() {
  static const LoggersOwner owner;
  return *g_loggers;
}

const Loggers* FindLoggers() { return g_loggers; }

std::optional<log4cplus::LogLevel> ClientLevelOf(fw::log::QxLogSeverity severity) {
  using enum fw::log::QxLogSeverity;
  switch (severity) {
    case kDebug:
      return log4cplus::DEBUG_LOG_LEVEL;
    case kInfo:
      return log4cplus::INFO_LOG_LEVEL;
    case kWarning:
      return log4cplus::WARN_LOG_LEVEL;
    case kError:
      return log4cplus::ERROR_LOG_LEVEL;
    case kFatal:
      return log4cplus::FATAL_LOG_LEVEL;
    default:
      return std::nullopt;
  }
}

}  // namespace qx::detail
