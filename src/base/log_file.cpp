#include "base/log_file.h"

#include <algorithm>
#include <mutex>

#include "base/module_path.h"

namespace qx::logging {
namespace {

constexpr wchar_t kFallbackPath[] = L".\\debug.log";

// Other processes that log to the same path rely on this exact form.
std::wstring MutexNameFor(std::wstring path) {
  std::ranges::replace(path, L'\\', L'/');
  return L"Global\\" + path;
}

HANDLE OpenForSharedWriting(const wchar_t* path) {
  return ::CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::wstring DefaultLogFilePath() { return detail::ModuleFolder() + L"debug.log"; }

void LogFileLock::Init(LogLockingState locking, const wchar_t* path) {
  const AutoLock hold(thread_lock_);
  if (initialized_) return;
  if (locking == kLockAcrossProcesses) {
    const std::wstring name = MutexNameFor(path ? path : DefaultLogFilePath());
    mutex_.Set(::CreateMutexW(nullptr, FALSE, name.c_str()));
    if (!mutex_) return;
  }
  initialized_ = true;
}

void LogFileLock::Reset() {
  mutex_.Close();
  initialized_ = false;
}

void LogFileLock::lock() {
  thread_lock_.Acquire();
  // A mutex abandoned by a crashed process is acquired all the same.
  if (mutex_) ::WaitForSingleObject(mutex_.Get(), INFINITE);
}

void LogFileLock::unlock() {
  if (mutex_) ::ReleaseMutex(mutex_.Get());
  thread_lock_.Release();
}

bool LogFile::Open(const wchar_t* path, OldFileDeletionState deletion) {
  const std::scoped_lock hold(lock_);
  file_.Close();
  path_ = path ? path : DefaultLogFilePath();
  if (deletion == kDeleteOldFile) ::DeleteFileW(path_.c_str());
  return EnsureLogFileOpen();
}

void LogFile::Close() {
  const std::scoped_lock hold(lock_);
  file_.Close();
}

void LogFile::CloseHandles() {
  file_.Close();
  lock_.Reset();
}

void LogFile::Append(std::string_view text) {
  const std::scoped_lock hold(lock_);
  if (!EnsureLogFileOpen()) return;
  // Another process may have written since our last line.
  ::SetFilePointerEx(file_.Get(), {}, nullptr, FILE_END);
  DWORD written = 0;
  ::WriteFile(file_.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

bool LogFile::EnsureLogFileOpen() {
  if (file_) return true;
  if (path_.empty()) path_ = DefaultLogFilePath();
  file_.Set(OpenForSharedWriting(path_.c_str()));
  if (!file_) file_.Set(OpenForSharedWriting(kFallbackPath));
  return file_.IsValid();
}

}  // namespace qx::logging
