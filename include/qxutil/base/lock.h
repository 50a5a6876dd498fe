#pragma once

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"

namespace qx {

class WinVistaCondVar;

namespace internal {

/// A critical section that spins briefly before it blocks. Use it through Lock.
class QX_API LockImpl {
 public:
  LockImpl();
  LockImpl(const LockImpl&) = delete;
  LockImpl& operator=(const LockImpl&) = delete;
  ~LockImpl();

  void Lock() { ::EnterCriticalSection(&section_); }
  void Unlock() { ::LeaveCriticalSection(&section_); }
  bool Try() { return ::TryEnterCriticalSection(&section_) != FALSE; }

  CRITICAL_SECTION* os_lock() { return &section_; }

 private:
  CRITICAL_SECTION section_;
};

}  // namespace internal

/// Mutual exclusion among the threads of one process. The thread that holds the lock may acquire it
/// again, and must then release it as many times.
class QX_API Lock {
 public:
  Lock();
  ~Lock();

  /// Prefer AutoLock to calling these.
  void Acquire() { impl_.Lock(); }
  void Release() { impl_.Unlock(); }

  /// Acquires the lock, unless that would mean waiting: then returns false.
  bool Try() { return impl_.Try(); }

  /// Marks code that expects the lock to be held. It checks nothing.
  void AssertAcquired() const {}

 private:
  friend class WinVistaCondVar;

  internal::LockImpl impl_;
};

/// Holds a lock until the end of the scope.
class AutoLock {
 public:
  [[nodiscard]] explicit AutoLock(Lock& lock) : lock_(lock) { lock_.Acquire(); }
  AutoLock(const AutoLock&) = delete;
  AutoLock& operator=(const AutoLock&) = delete;
  ~AutoLock() { lock_.Release(); }

 private:
  Lock& lock_;
};

/// Lets go of a held lock until the end of the scope.
class AutoUnlock {
 public:
  [[nodiscard]] explicit AutoUnlock(Lock& lock) : lock_(lock) { lock_.Release(); }
  AutoUnlock(const AutoUnlock&) = delete;
  AutoUnlock& operator=(const AutoUnlock&) = delete;
  ~AutoUnlock() { lock_.Acquire(); }

 private:
  Lock& lock_;
};

/// The system calls of the same names, on a critical section that the caller owns.
QX_API void QXInitializeCriticalSection(CRITICAL_SECTION* section);
QX_API void QXEnterCriticalSection(CRITICAL_SECTION* section);
QX_API void QXLeaveCriticalSection(CRITICAL_SECTION* section);
QX_API void QXDeleteCriticalSection(CRITICAL_SECTION* section);

}  // namespace qx
