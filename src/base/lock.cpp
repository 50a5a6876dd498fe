#include "qxutil/base/lock.h"

namespace qx {
namespace internal {
namespace {

// Long enough for short contention to end without a kernel wait.
constexpr DWORD kSpinCount = 2000;

}  // namespace

LockImpl::LockImpl() { ::InitializeCriticalSectionAndSpinCount(&section_, kSpinCount); }

LockImpl::~LockImpl() { ::DeleteCriticalSection(&section_); }

}  // namespace internal

Lock::Lock() = default;

Lock::~Lock() = default;

void QXInitializeCriticalSection(CRITICAL_SECTION* section) {
  ::InitializeCriticalSection(section);
}

void QXEnterCriticalSection(CRITICAL_SECTION* section) { ::EnterCriticalSection(section); }

void QXLeaveCriticalSection(CRITICAL_SECTION* section) { ::LeaveCriticalSection(section); }

void QXDeleteCriticalSection(CRITICAL_SECTION* section) { ::DeleteCriticalSection(section); }

}  // namespace qx
