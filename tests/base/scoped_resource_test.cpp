/*
 * Checks that owners of resources free each one once, in the right order and without disturbing
 * the last error, and that misuse of handles is logged. The generic owner is tested with plain
 * numbers whose release is recorded in g_freed. The handle tests use real events and compare the
 * captured log with the text of one failed check, or with nothing.
 */
#include "qxutil/base/scoped_resource.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "qxutil/base/at_exit.h"
#include "qxutil/base/scoped_handle.h"
#include "support/log_capture.h"

namespace qx {
namespace {

constexpr char kFailedCheck[] = "Check failed: false. ";

std::vector<int> g_freed;

// Overwrites the last error as a real release might, so the test can tell whether the owner
// restores it.
void FreeNumber(int number) {
  g_freed.push_back(number);
  ::SetLastError(ERROR_INVALID_HANDLE);
}

HANDLE NewEvent() { return ::CreateEventW(nullptr, FALSE, FALSE, nullptr); }

TEST(ScopedResource, FreesEachResourceOnceAndKeepsTheLastError) {
  using Owner = ScopedResource<int, FreeNumber>;
  ::SetLastError(ERROR_MORE_DATA);
  {
    Owner first(1);
    // Setting the value already held must not free it, or 1 would appear twice in the list.
    first.Set(1);
    first.Set(2);
    Owner second(3);
    // Frees the 3 that second held and leaves first empty, so 2 has one owner.
    second = std::move(first);
    // Moving an owner onto itself must neither free nor lose the 2.
    second = std::move(*&second);
    *second.Receive() = 4;
    const Owner third(std::move(second));
    static_cast<void>(Owner(5).Detach());
  }
  EXPECT_EQ(::GetLastError(), DWORD{ERROR_MORE_DATA});
  // Set(2) frees 1, the move frees 3, Receive frees 2 before its slot is filled, and third frees 4
  // at the end of the block. The detached 5 is missing because nobody owned it any more.
  EXPECT_EQ(g_freed, (std::vector{1, 3, 2, 4}));
}

TEST(ScopedHandle, HoldsNeitherKindOfInvalidHandle) {
  qxtest::LogCapture log;
  // Windows functions report failure with either value, so both count as empty, and destroying the
  // holder must not log anything.
  for (const HANDLE invalid : {HANDLE{}, INVALID_HANDLE_VALUE}) {
    const win::ScopedHandle handle(invalid);
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.Get(), nullptr);
  }
  EXPECT_EQ(log.TakeMessages(), "");
}

TEST(ScopedHandle, MovesAndOutlivesTheAtExitManagerSilently) {
  qxtest::LogCapture log;
  const HANDLE event = NewEvent();
  win::ScopedHandle survivor;
  {
    // Destroyed after first but before survivor, so the close below happens when the manager is
    // already gone.
    const AtExitManager manager;
    win::ScopedHandle first(event);
    survivor = std::move(first);
  }
  EXPECT_TRUE(::SetEvent(event));
  survivor.Close();
  // Failure here shows that Close really closed the event, which the raw copy still names.
  EXPECT_FALSE(::SetEvent(event));
  EXPECT_EQ(log.TakeMessages(), "");
}

TEST(ScopedHandle, ReportsAHandleClosedBehindItsBack) {
  qxtest::LogCapture log;
  win::ScopedHandle handle(NewEvent());
  ::CloseHandle(handle.Get());
  // The handle is already closed, so this close fails and must be reported.
  handle.Close();
  EXPECT_EQ(log.TakeMessages(), kFailedCheck);
}

TEST(HandleVerifier, ReportsEachMisuse) {
  const auto kStart = &win::HandleVerifier::StartTracking;
  const auto kStop = &win::HandleVerifier::StopTracking;
  const ScopedKernelHandle event(NewEvent());
  // Only the addresses of these two matter; they stand for two different owners.
  const int first = 0;
  const int second = 0;
  // The order matters, since each step starts from the tracking state left by the one before. A
  // second take is reported and leaves the first owner in place. A stop by the wrong owner is
  // reported but still forgets the handle, so the rightful owner's stop fails next.
  // INVALID_HANDLE_VALUE may be taken twice without a report, yet only one stop succeeds.
  const struct {
    const char* what;
    decltype(kStart) call;
    HANDLE handle;
    const void* owner;
    bool fails;
  } kSteps[] = {
      {"take", kStart, event.Get(), &first, false},
      {"take twice", kStart, event.Get(), &second, true},
      {"the first owner stays", kStop, event.Get(), &first, false},
      {"take again", kStart, event.Get(), &first, false},
      {"close as another", kStop, event.Get(), &second, true},
      {"already forgotten", kStop, event.Get(), &first, true},
      {"invalid", kStart, INVALID_HANDLE_VALUE, &first, false},
      {"invalid twice", kStart, INVALID_HANDLE_VALUE, &second, false},
      {"close invalid", kStop, INVALID_HANDLE_VALUE, &first, false},
      {"close invalid twice", kStop, INVALID_HANDLE_VALUE, &first, true},
  };
  qxtest::LogCapture log;
  for (const auto& step : kSteps) {
    step.call(step.handle, step.owner, nullptr, nullptr);
    EXPECT_EQ(log.TakeMessages(), step.fails ? kFailedCheck : "") << step.what;
  }
}

}  // namespace
}  // namespace qx
