#include "qxutil/logmgr/stopwatch.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "support/framework_log.h"
#include "support/import_hook.h"

namespace {

using fw::log::PerfLogEnd;
using fw::log::PerfLogStart;
using fw::log::QxLogSeverity;

// The number in the only new line, which must be for the stopwatch "job".
long long TakeCost(qxtest::FrameworkLog& log, const std::string& level, const std::string& unit) {
  const qxtest::LogLines lines = log.Take();
  const std::regex form(level + R"( fw::log::PerfLogEnd\|job\|cost = (\d+) )" + unit);
  std::smatch match;
  if (lines.size() == 1 && std::regex_match(lines[0], match, form)) return std::stoll(match[1]);
  ADD_FAILURE() << testing::PrintToString(lines);
  return -1;
}

void LetTicksPass() {
  for (const ULONGLONG end = ::GetTickCount64() + 40; ::GetTickCount64() < end;) ::Sleep(5);
}

TEST(Stopwatch, MeasuresFromTheLastStartAndEndsOnceOnAnyThread) {
  qxtest::FrameworkLog log;
  PerfLogStart("job");
  LetTicksPass();
  const ULONGLONG before = ::GetTickCount64();
  PerfLogStart("job");
  LetTicksPass();
  std::jthread([] { PerfLogEnd("job", QxLogSeverity::kDebug); }).join();
  const long long whole = ::GetTickCount64() - before;
  const long long cost = TakeCost(log, "DEBUG", "ms");
  EXPECT_GE(cost, 40);
  EXPECT_LE(cost, whole);

  PerfLogEnd("job", QxLogSeverity::kInfo);
  PerfLogStart("");
  PerfLogEnd("", QxLogSeverity::kInfo);
  EXPECT_EQ(log.Take(), qxtest::LogLines());
}

TEST(Stopwatch, EndsOnTheClockItStartedWith) {
  qxtest::FrameworkLog log;
  PerfLogStart("job");
  fw::log::SetUsePerfCountFlags(true);
  PerfLogEnd("job", QxLogSeverity::kInfo);
  TakeCost(log, "INFO", "ms");

  const long long before = GetCurrTickPerfCount();
  PerfLogStart("job");
  fw::log::SetUsePerfCountFlags(false);
  LetTicksPass();
  PerfLogEnd("job", QxLogSeverity::kInfo);
  const long long whole = CalcElapsePerfUS(before, GetCurrTickPerfCount());
  const long long cost = TakeCost(log, "INFO", "us");
  EXPECT_GT(cost, 1000);
  EXPECT_LE(cost, whole);
}

TEST(Stopwatch, RunsOnWhereThe32BitTickCountWraps) {
  qxtest::FrameworkLog log;
  static ULONGLONG ticks;
  const qxtest::ImportHook clock(
      "GetTickCount64", +[] { return ticks; });
  ticks = MAXDWORD - 100;
  PerfLogStart("job");
  ticks += 250;
  PerfLogEnd("job", QxLogSeverity::kInfo);
  EXPECT_EQ(TakeCost(log, "INFO", "ms"), 250);
}

TEST(Stopwatch, TheFirstCopyToGoLogsAndNeverAboveInfo) {
  qxtest::FrameworkLog log;
  {
    const fw::log::AutoPerfLog scope("job", QxLogSeverity::kFatal);
    { const fw::log::AutoPerfLog copy = scope; }
    TakeCost(log, "INFO", "ms");
  }
  EXPECT_EQ(log.Take(), qxtest::LogLines());
}

TEST(Stopwatch, CounterSpansOfYearsConvertExactlyAndTruncateTowardsZero) {
  LARGE_INTEGER frequency;
  ASSERT_TRUE(::QueryPerformanceFrequency(&frequency));
  ASSERT_GT(frequency.QuadPart, 1'000'000);
  // Ten years less one count, which is less than a microsecond.
  const long long span = 315'360'000 * frequency.QuadPart - 1;
  EXPECT_EQ(CalcElapsePerfUS(7, 7 + span), 315'359'999'999'999);
  EXPECT_EQ(CalcElapsePerfUS(7 + span, 7), -315'359'999'999'999);
}

}  // namespace
