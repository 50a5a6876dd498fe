/*
 * Sets up the process's client, upload and mirel logs. An Init call makes an appender and attaches
 * it to one of the loggers, at a fixed level for upload and mirel and at an adjustable one for the
 * client. The loggers come from GetLoggers, so two managers would work on the same three, and
 * destroying either would shut the logs down for both.
 */
#include "qxutil/logmgr/log_manager.h"

#include <algorithm>
#include <string_view>

#include "logmgr/appenders.h"
#include "logmgr/loggers.h"
#include "qxutil/base/scoped_resource.h"

// After <windows.h>, which it needs.
#include <shellapi.h>

namespace fw::log {
namespace {

using qx::detail::MakeConsoleAppender;
using qx::detail::MakeFileAppender;

bool CommandLineAsksForDebugLevel() {
  int count = 0;
  const qx::ScopedLocalMemory<wchar_t*> arguments(
      ::CommandLineToArgvW(::GetCommandLineW(), &count));
  if (!arguments) return false;
  // Skips the program's own name. The mark may stand anywhere in an argument, so "/dbgfll=1"
  // counts too.
  return std::any_of(arguments.Get() + 1, arguments.Get() + count, [](std::wstring_view argument) {
    return argument.find(L"dbgfll") != argument.npos;
  });
}

void Attach(log4cplus::Logger& logger, log4cplus::LogLevel level,
            const log4cplus::SharedAppenderPtr& appender) {
  // The level first: another thread may log as soon as the appender is there.
  logger.setLogLevel(level);
  logger.addAppender(appender);
}

class ClientLogMgr final : public LogManager {
 public:
  // Closes and removes the appenders of all three logs. The loggers themselves stay.
  ~ClientLogMgr() override { loggers_.hierarchy.shutdown(); }

  void InitClientLog(const std::wstring& path, long maxFileSize, int maxBackupIndex) override {
    Attach(loggers_.client, level_,
           MakeFileAppender(L"client.log", path, maxFileSize, maxBackupIndex));
  }

  void InitUploadLog(const std::wstring& path, long maxFileSize, int maxBackupIndex) override {
    Attach(loggers_.upload, log4cplus::WARN_LOG_LEVEL,
           MakeFileAppender(L"upload", path, maxFileSize, maxBackupIndex));
  }

  void InitMirelLog(const std::wstring& path, long maxFileSize, int maxBackupIndex) override {
    Attach(loggers_.mirel, log4cplus::TRACE_LOG_LEVEL,
           MakeFileAppender(L"mirel", path, maxFileSize, maxBackupIndex));
  }

  void SetLogLevel(QxLogSeverity severity) override {
    // A severity without a client level, such as kMirel, changes nothing. The level is also
    // stored, because a later Init call sets the logger to level_ again.
    level_ = qx::detail::ClientLevelOf(severity).value_or(level_);
    loggers_.client.setLogLevel(level_);
  }

  void InitForConsole(const std::wstring& name) override {
    Attach(loggers_.client, level_, MakeConsoleAppender(name));
  }

 private:
  qx::detail::Loggers& loggers_ = qx::detail::GetLoggers();
  log4cplus::LogLevel level_ =
      CommandLineAsksForDebugLevel() ? log4cplus::DEBUG_LOG_LEVEL : log4cplus::INFO_LOG_LEVEL;
};

}  // namespace

LogManager* LogManager::Create() { return new ClientLogMgr; }

void LogManager::Delete(LogManager* manager) { delete manager; }

}  // namespace fw::log
