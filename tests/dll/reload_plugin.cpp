// A plug-in that uses the parts of the DLL that keep process-wide or per-thread state.

#include <string>
#include <thread>

#include "qxutil/async_task/thread.h"
#include "qxutil/base/at_exit.h"
#include "qxutil/base/logging.h"
#include "qxutil/crypto/encrypted_store.h"
#include "qxutil/db/sqlite_database.h"
#include "qxutil/files/path_service.h"
#include "qxutil/ipc/endpoint.h"
#include "qxutil/logmgr/log_manager.h"
#include "qxutil/logmgr/stopwatch.h"
#include "qxutil/threading/thread.h"
#include "qxutil/threading/worker_pool.h"

namespace {

const struct LogsWhenUnloaded {
  ~LogsWhenUnloaded() { LOG(INFO) << "Unloaded"; }
} g_logs_when_unloaded;

bool UseTheDebugLog(const std::wstring& folder) {
  using namespace qx::logging;
  return BaseInitLoggingImpl_built_with_NDEBUG((folder + L"\\debug.log").c_str(), kLogToFile,
                                               kLockAcrossProcesses, kAppendToOldFile, kDchecksOff);
}

void UseTheLog(const std::wstring& folder) {
  // Never deleted: unloading must close the file all the same.
  fw::log::LogManager::Create()->InitClientLog(folder + L"\\client.log", 0, 1);
  const fw::log::AutoPerfLog stopwatch("use", fw::log::QxLogSeverity::kInfo);
  std::jthread([] { FW_LOG(kInfo, "ShortLivedThread"); });
}

// `window_class` is the same in every round, so one left from the last would lead to freed code.
bool UseAnEndpoint(const char* window_class) {
  // Never deleted: its window ends with the thread, and only unloading can remove the class.
  std::jthread([=] { new fw::ipc::IPCCopydataServer(window_class); }).join();
  const fw::ipc::IPCCopydataServer server(window_class);
  return server.GetSafeHwnd() != nullptr;
}

bool UseAThread() {
  const qx::AtExitManager at_exit;
  qx::Thread thread("Reloaded");
  return thread.StartWithOptions({qx::MessageLoop::TYPE_UI}) &&
         !qx::WorkerPool::RunsTasksOnCurrentThread();
}

bool UseAnOlderThread() {
  async_task::Thread thread("Reloaded");
  return thread.StartWithOptions({async_task::MessageLoop::TYPE_UI});
}

bool UseTheDataServices() {
  const qx::AtExitManager at_exit;
  qx::FilePath folder;
  SQLite3DB db;
  db.open(":memory:");
  return db.execScalar("SELECT 1") == 1 && qx::PathService::Get(qx::DIR_MODULE, &folder) &&
         EncryptDecryptData::GetInstance();
}

}  // namespace

extern "C" __declspec(dllexport) bool UseTheLibrary(const wchar_t* folder,
                                                    const char* window_class) {
  UseTheLog(folder);
  return UseTheDebugLog(folder) && UseAThread() && UseAnOlderThread() && UseTheDataServices() &&
         UseAnEndpoint(window_class);
}
