#include "base/clocks.h"

#include <gtest/gtest.h>

#include <chrono>

#include "base/cpu.h"
#include "qxutil/base/at_exit.h"
#include "qxutil/base/time.h"
#include "support/stopped_clock.h"

namespace qx {
namespace {

Time SystemClock() {
  const auto since_1970 = std::chrono::system_clock::now().time_since_epoch();
  return Time::UnixEpoch() + TimeDelta::FromMicroseconds(since_1970 / std::chrono::microseconds(1));
}

TEST(TimeTicks, CarriesOnPastEachWrap) {
  const qxtest::StoppedClock ticks(0xFFFFFFF0);
  const TimeTicks start = TimeTicks::Now();
  EXPECT_EQ(TimeTicks::Now(), start);
  ticks.Advance(32);
  EXPECT_EQ((TimeTicks::Now() - start).InMicroseconds(), 32'000);
  ticks.Advance(0xFFFFFFFF);
  EXPECT_EQ((TimeTicks::Now() - start).InMilliseconds(), 0x1'0000'0000 + 31);
}

TEST(Time, NowCountsTicksForAMinuteAndThenReadsTheSystemTime) {
  const qxtest::StoppedClock ticks(1000);
  const Time before = SystemClock();
  const Time base = Time::NowFromSystemTime();
  // The system's two clocks differ in resolution.
  const TimeDelta kSlack = TimeDelta::FromMilliseconds(Time::kMinLowResolutionThresholdMs);
  EXPECT_GE(base + kSlack, before);

  ticks.Advance(60'000);
  EXPECT_EQ(Time::Now(), base + TimeDelta::FromMinutes(1));
  ticks.Advance(1);
  const Time resynced = Time::Now();
  EXPECT_GE(resynced, base);
  EXPECT_LE(resynced, SystemClock() + kSlack);
}

TEST(HighResClock, ScalesTheCounterWithoutOverflow) {
  EXPECT_EQ(detail::CounterToMicroseconds(4, 3), 1'333'333);
  EXPECT_EQ(detail::CounterToMicroseconds(4, 0), 0);
  EXPECT_EQ(detail::CounterToMicroseconds(9'000'000'000'000'003'000, 3'000'000'000),
            3'000'000'000'000'001);
}

TEST(HighResClock, UsesTheCounterOnlyWhereItIsReliable) {
  const AtExitManager at_exit;
  const bool reliable = CPU().HasReliablePerformanceCounter();
  ASSERT_EQ(TimeTicks::IsHighResClockWorking(), reliable);

  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  EXPECT_EQ(TimeDelta::FromQPCValue(frequency.QuadPart), TimeDelta::FromSeconds(reliable ? 1 : 0));

  const auto reference = [reliable] {
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return reliable ? TimeTicks::FromQPCValue(counter.QuadPart) : TimeTicks::Now();
  };
  const TimeTicks before = reference();
  const TimeTicks now = TimeTicks::HighResNow();
  EXPECT_LE(before, now);
  EXPECT_LE(now, reference());
}

TEST(Cpu, DecodesTheIdentificationRegisters) {
  constexpr CPU::Registers kIntel = {13, 0x756E6547, 0x6C65746E, 0x49656E69};
  constexpr CPU::Registers kAmd = {13, 0x68747541, 0x444D4163, 0x69746E65};

  const CPU intel(kIntel, {0x000306A9, 0, 1 << 0 | 1 << 20, 1 << 25});
  EXPECT_EQ(intel.vendor_name, "GenuineIntel");
  EXPECT_EQ(std::tie(intel.family, intel.model, intel.stepping), std::tuple(6, 0x3A, 9));
  EXPECT_TRUE(intel.has_sse && intel.has_sse3 && intel.has_sse42);
  EXPECT_FALSE(intel.has_mmx || intel.has_sse2 || intel.has_ssse3 || intel.has_sse41);

  EXPECT_TRUE(CPU(kIntel, {0x00000F29, 0, 0, 0}).HasReliablePerformanceCounter());
  EXPECT_TRUE(CPU(kAmd, {0x00000680, 0, 0, 0}).HasReliablePerformanceCounter());
  EXPECT_FALSE(CPU(kAmd, {0x00830F10, 0, 0, 0}).HasReliablePerformanceCounter());
  EXPECT_EQ(CPU({0, kAmd.ebx, kAmd.ecx, kAmd.edx}, {}).vendor_name, "unknown");
}

TEST(Time, CountsRequestsForTheFineTimer) {
  EXPECT_FALSE(Time::ActivateHighResolutionTimer(true));
  Time::EnableHighResolutionTimer(true);
  EXPECT_FALSE(Time::IsHighResolutionTimerInUse());
  EXPECT_TRUE(Time::ActivateHighResolutionTimer(true));
  EXPECT_TRUE(Time::IsHighResolutionTimerInUse());

  Time::EnableHighResolutionTimer(false);
  EXPECT_FALSE(Time::IsHighResolutionTimerInUse());
  EXPECT_TRUE(Time::ActivateHighResolutionTimer(false));
  EXPECT_EQ(Time::high_resolution_timer_activated_, 0);
}

}  // namespace
}  // namespace qx
