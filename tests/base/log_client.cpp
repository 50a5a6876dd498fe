// A program for the tests of where log lines go. They copy it into a folder of their own, and name
// the scenario as its argument. Copied as debug_message.exe, it logs its command line.

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "qxutil/base/logging.h"

namespace {

using namespace qx::logging;

void LogEachSeverity() {
  for (const int severity : {LOG_WARNING, LOG_ERROR, LOG_FATAL}) {
    LogMessage("c", 7, severity).stream() << "x";
  }
}

void SetUp(LoggingDestination destination) {
  BaseInitLoggingImpl_built_with_NDEBUG(nullptr, destination, kLockAcrossProcesses,
                                        kAppendToOldFile, kDchecksOff);
}

void Flood() {
  std::vector<std::jthread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([] {
      for (int line = 0; line < 200; ++line) LogMessage("c", 7).stream() << "x";
    });
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view scenario = argc > 1 ? argv[1] : "";
  SetLogItems(false, false, false, false);
  if (scenario == "default") {
    LogEachSeverity();
  } else if (scenario.starts_with("destination")) {
    SetUp(static_cast<LoggingDestination>(scenario.back() - '0'));
    LogEachSeverity();
  } else if (scenario == "raw") {
    for (const char* message : {"a", "", "b\n"}) RawLog(LOG_INFO, message);
    RawLog(-1, "c");
  } else if (scenario == "dialog") {
    SetUp(kLogToNeither);
    SetShowErrorDialogs(true);
    LogMessage("c", 7, LOG_ERROR_REPORT).stream() << "x";
  } else if (scenario == "fixed") {
    SetUp(kLogToNeither);
    SetLogMessageHandler([](int, const char*, int, size_t, const std::string&) { return true; });
    FixedLogMessage("c", 7, LOG_INFO).stream() << "x";
    FixedLogMessage("c", 7, MakeCheckOpString(1, 2, "a == b"));
  } else if (scenario == "flood") {
    Flood();
  } else {
    LogMessage("viewer", 1).stream() << ::GetCommandLineW();
  }
}
