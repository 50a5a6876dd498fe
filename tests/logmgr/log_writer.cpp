// log_writer <scene> <folder> [more arguments]: logs in a way that needs a process of its own.

#include <atomic>
#include <string>
#include <thread>

#include "qxutil/logmgr/log_manager.h"

namespace {

using fw::log::LogManager;

constexpr long kFileSize = 1 << 20;

void LogUntilTheProcessEnds() {
  constexpr int kThreads = 4;
  static std::atomic<int> started = 0;
  for (int i = 0; i < kThreads; ++i) {
    std::thread([] {
      FW_LOG(kInfo, "Busy");
      ++started;
      for (;;) FW_LOG(kInfo, "Busy");
    }).detach();
  }
  while (started < kThreads) std::this_thread::yield();
}

}  // namespace

int wmain(int, wchar_t** argv) {
  const std::wstring scene = argv[1];
  const std::wstring folder = argv[2];

  FW_LOG(kError, "NoManager");
  LogManager* const manager = LogManager::Create();
  FW_LOG(kError, "NoFile");
  manager->InitMirelLog(folder + L"\\missing\\mirel.log", kFileSize, 1);
  FW_LOG(kMirel, "NoFolder");
  manager->InitClientLog(folder + L"\\client.log", kFileSize, 1);
  manager->InitUploadLog(folder + L"\\upload.log", kFileSize, 1);

  if (scene == L"busy") {
    LogUntilTheProcessEnds();
    return 0;
  }
  manager->InitForConsole(L"console");
  FW_LOG(kDebug, "Main") << "debug";
  FW_LOG_W(kInfo, L"Main") << L"中文";
  if (scene == L"fatal") FW_LOG(kFatal, "Main") << "last";
  if (scene == L"wide-fatal") FW_LOG_W(kFatal, L"Main") << L"last";
  LogManager::Delete(manager);
  FW_LOG(kError, "Deleted");
  return 0;
}
