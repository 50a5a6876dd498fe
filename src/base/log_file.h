#pragma once

#include <string>
#include <string_view>

#include "qxutil/base/lock.h"
#include "qxutil/base/logging.h"
#include "qxutil/base/scoped_resource.h"

namespace qx::logging {

/// debug.log beside the executable.
std::wstring DefaultLogFilePath();

/// Gives one writer at a time the log file. It always keeps this process's threads apart, and other
/// processes too once it has its named mutex.
class LogFileLock {
 public:
  /// Settles the kind of lock, and the mutex's name from `path` (the default path if null). Only
  /// the first call that succeeds has any effect.
  void Init(LogLockingState locking, const wchar_t* path);

  /// Undoes Init(). No thread may hold the lock.
  void Reset();

  /// For std::scoped_lock.
  void lock();
  void unlock();

 private:
  Lock thread_lock_;
  bool initialized_ = false;
  ScopedKernelHandle mutex_;
};

/// A file that threads and processes append whole lines to. It is opened on first need and stays
/// open. Nothing here may log.
class LogFile {
 public:
  /// See LogFileLock::Init().
  void InitLock(LogLockingState locking, const wchar_t* path) { lock_.Init(locking, path); }

  /// Moves to the file at `path` (the default path if null). False if no file could be opened.
  bool Open(const wchar_t* path, OldFileDeletionState deletion);

  /// The next Append() opens the file again.
  void Close();

  /// Closes the file and the mutex without waiting for the lock: no other thread may be logging.
  void CloseHandles();

  /// Drops the text if no file can be opened.
  void Append(std::string_view text);

 private:
  bool EnsureLogFileOpen();

  LogFileLock lock_;
  std::wstring path_;
  ScopedKernelHandle file_;
};

}  // namespace qx::logging
