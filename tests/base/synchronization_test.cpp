/*
 * Tests locks, events and thread-local pointers, using other threads wherever the calling thread
 * could not see the effect itself. Failed calls are recognised by their return value together with
 * the captured log, because a value such as index 0 can also be a success. Several cases sit on
 * limits: 32-bit timeouts, 64 handles in one wait and the slots of a process.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "base/wait_timeout.h"
#include "qxutil/base/lock.h"
#include "qxutil/base/thread_local.h"
#include "qxutil/base/waitable_event.h"
#include "support/log_capture.h"

namespace qx {
namespace {

// Asks from a second thread because the lock admits its holder again, so Try on the calling thread
// would succeed while it is held. A successful Try is undone on that same thread, and get waits
// for the answer.
bool IsFreeForOtherThreads(Lock& lock) {
  return std::async(std::launch::async,
                    [&lock] {
                      if (!lock.Try()) return false;
                      lock.Release();
                      return true;
                    })
      .get();
}

TEST(Lock, AdmitsItsHolderAgainAndNobodyElse) {
  Lock lock;
  {
    const AutoLock outer(lock);
    { const AutoLock inner(lock); }
    EXPECT_FALSE(IsFreeForOtherThreads(lock));
    {
      // Gives the lock up for this block and takes it back in its destructor, as the check after
      // the block shows.
      const AutoUnlock pause(lock);
      EXPECT_TRUE(IsFreeForOtherThreads(lock));
    }
    EXPECT_FALSE(IsFreeForOtherThreads(lock));
  }
  EXPECT_TRUE(IsFreeForOtherThreads(lock));
}

TEST(Lock, RawCriticalSectionsExclude) {
  CRITICAL_SECTION section;
  QXInitializeCriticalSection(&section);
  QXEnterCriticalSection(&section);
  // Must run on another thread, since a critical section lets its owner in again.
  EXPECT_FALSE(std::async(std::launch::async, ::TryEnterCriticalSection, &section).get());
  QXLeaveCriticalSection(&section);
  EXPECT_EQ(section.RecursionCount, 0);
  QXDeleteCriticalSection(&section);
}

TEST(WaitableEvent, OnlyAnAutoResetSignalIsUsedUp) {
  for (const bool manual_reset : {false, true}) {
    WaitableEvent event(manual_reset, true);
    EXPECT_TRUE(event.IsSignaled());
    // Asking is itself a wait: the first query used up the auto-reset signal, so only a
    // manual-reset event is still signaled.
    EXPECT_EQ(event.IsSignaled(), manual_reset);
    event.Signal();
    event.Reset();
    EXPECT_FALSE(event.TimedWait(TimeDelta::FromMicroseconds(1)));
  }
}

TEST(WaitableEvent, SpansOutsideThirtyTwoBitsDoNotWrap) {
  EXPECT_EQ(detail::ToWaitTimeout(INFINITE - 1), INFINITE - 1);
  // Cut to 32 bits this would be 0, a wait that returns at once; it becomes INFINITE instead. One
  // below INFINITE is the longest finite wait and stays as it is.
  EXPECT_EQ(detail::ToWaitTimeout(0x1'0000'0000), INFINITE);

  qxtest::LogCapture log;
  WaitableEvent event(false, false);
  // A negative span is reported and then treated as a wait that timed out.
  EXPECT_FALSE(event.TimedWait(TimeDelta::FromSeconds(-1)));
  EXPECT_EQ(log.TakeMessages(), "Check failed: max_time >= TimeDelta::FromMicroseconds(0). ");

  // Declared after the event, so it is joined before the event is destroyed.
  const std::jthread signaller(&WaitableEvent::Signal, &event);
  EXPECT_TRUE(event.TimedWait(TimeDelta::FromMilliseconds(0x1'0000'0000)));
}

TEST(WaitableEvent, WaitsForAnyOfUpTo64) {
  std::vector<std::unique_ptr<WaitableEvent>> owners;
  std::vector<WaitableEvent*> events;
  for (int i = 0; i < 65; ++i) {
    // The vector may move its unique_ptrs as it grows, but the events stay put, so the raw
    // pointers remain valid. Only number 63, the last one a wait may include, is signaled.
    events.push_back(owners.emplace_back(std::make_unique<WaitableEvent>(true, i == 63)).get());
  }
  qxtest::LogCapture log;
  EXPECT_EQ(WaitableEvent::WaitMany(events.data(), 64), 63u);
  // One event too many is refused with a report and gives 0, which would otherwise mean the first
  // event.
  EXPECT_EQ(WaitableEvent::WaitMany(events.data(), 65), 0u);
  EXPECT_EQ(log.TakeMessages(), "Check failed: count <= 64. Can only wait on 64 with WaitMany");
  // With no handles the system call itself fails; 87 is ERROR_INVALID_PARAMETER.
  EXPECT_EQ(WaitableEvent::WaitMany(events.data(), 0), 0u);
  EXPECT_EQ(log.TakeMessages(), "Check failed: false. WaitForMultipleObjects failed: 87");
}

TEST(WaitableEvent, HandsItsHandleOn) {
  HANDLE handle;
  {
    WaitableEvent first(false, true);
    // Takes the handle out, so the end of the block must not close it. It is still signaled, which
    // lets the wait below return.
    handle = first.Release();
    EXPECT_EQ(first.handle(), INVALID_HANDLE_VALUE);
  }
  WaitableEvent(handle).Wait();
  EXPECT_FALSE(::SetEvent(handle)) << "the second owner closes it";

  qxtest::LogCapture log;
  // The failed check doesn't stop construction, so the object exists without a handle and its
  // queries have to fail gracefully.
  WaitableEvent none(nullptr);
  EXPECT_EQ(log.TakeMessages(),
            "Check failed: handle. Tried to create WaitableEvent from NULL handle");
  EXPECT_FALSE(none.IsSignaled());
  EXPECT_EQ(log.TakeMessages(), "Check failed: false. WaitForSingleObject failed");
}

TEST(ThreadLocalPointer, EachThreadHasItsOwn) {
  const int mine = 1;
  const int theirs = 2;
  ThreadLocalPointer<const int> pointer;
  pointer.Set(&mine);
  std::thread([&] {
    EXPECT_EQ(pointer.Get(), nullptr);
    pointer.Set(&theirs);
    EXPECT_EQ(pointer.Get(), &theirs);
  }).join();

  ::SetLastError(ERROR_MORE_DATA);
  // TlsGetValue clears the last error on success, so Get has to save and restore it.
  const int* const read = pointer.Get();
  EXPECT_EQ(::GetLastError(), DWORD{ERROR_MORE_DATA});
  EXPECT_EQ(read, &mine);
}

TEST(ThreadLocalPointer, GivesItsSlotBack) {
  // More than a process has.
  constexpr int kPointers = 2000;
  qxtest::LogCapture log;
  // Each temporary dies before the next is made; if one kept its slot, allocation would fail
  // before the loop ends.
  for (int i = 0; i < kPointers; ++i) ThreadLocalPointer<int>();
  EXPECT_EQ(log.TakeMessages(), "");

  const std::vector<ThreadLocalPointer<int>> all_at_once(kPointers);
  // The constant is the value of TLS_OUT_OF_INDEXES, which TlsAlloc returns when no slot is left.
  // A pointer without a slot reads as null.
  EXPECT_TRUE(log.TakeMessages().starts_with("Check failed: slot != ((DWORD)0xFFFFFFFF) ("));
  EXPECT_EQ(all_at_once.back().Get(), nullptr);
}

}  // namespace
}  // namespace qx
