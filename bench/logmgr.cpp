/*
 * Times one log statement through the log manager against the same message through log4cplus. Each
 * side writes to a client.log in its own temporary folder, with the same size and backup
 * arguments, and sets everything up before the timed loop.
 */
#include <log4cplus/fileappender.h>
#include <log4cplus/layout.h>
#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <memory>

#include "qxutil/logmgr/log_manager.h"
#include "support/comparison.h"
#include "support/temp_folder.h"

namespace {

constexpr long kFileSize = 10 << 20;

void WriteStatements(benchmark::State& state) {
  const qxtest::TempFolder folder;
  const std::unique_ptr<fw::log::LogManager> manager(fw::log::LogManager::Create());
  manager->InitClientLog(folder / "client.log", kFileSize, 1);
  int count = 0;
  for (auto _ : state) FW_LOG(kInfo, "Mailbox::Sync") << "fetched a message|number = " << ++count;
}

void WriteWithLog4cplus(benchmark::State& state) {
  const qxtest::TempFolder folder;
  const log4cplus::SharedAppenderPtr appender(
      new log4cplus::RollingFileAppender(folder / "client.log", kFileSize, 1));
  appender->setLayout(
      std::make_unique<log4cplus::PatternLayout>(L"%D{%m-%d-%y %H:%M:%S,%q} [%i.%t] %p %c %m%n"));
  log4cplus::Logger logger = log4cplus::Logger::getInstance(L"client");
  logger.addAppender(appender);
  int count = 0;
  for (auto _ : state) {
    LOG4CPLUS_INFO(logger, L"Mailbox::Sync|fetched a message|number = " << ++count);
  }
  // getInstance returns the same logger for this name on each call, and this function runs many
  // times. An appender left attached would write later messages too and keep its file open while
  // the folder goes.
  logger.removeAllAppenders();
}

const qxbench::Comparison kStatement("logmgr/statement", 1.3, WriteStatements, WriteWithLog4cplus);

}  // namespace
