/*
 * Compares amount formatting with swprintf, and time parsing with std::get_time, on fixed inputs.
 */
#include <cstdint>
#include <ctime>
#include <cwchar>
#include <iomanip>
#include <sstream>
#include <string>

#include "qxutil/common/amounts.h"
#include "qxutil/common/qx_common.h"
#include "support/comparison.h"

namespace {

constexpr double kAmounts[] = {12.5, -9'876.54, 123'456.78, 98'765'432.1, 4.321e9, -1.2345e13};

void AmountOurs(benchmark::State& state) {
  for (auto _ : state) {
    for (const double amount : kAmounts) {
      benchmark::DoNotOptimize(fw::convert_util::FormatWY(amount));
    }
  }
}

void AmountSwprintf(benchmark::State& state) {
  for (auto _ : state) {
    for (const double amount : kAmounts) {
      // The longest result, -12345000000000.00, takes 18 characters.
      wchar_t text[64];
      const int length = std::swprintf(text, std::size(text), L"%.2f", amount);
      benchmark::DoNotOptimize(std::wstring(text, length));
    }
  }
}

const std::string kTimeText = "2024-03-05 14:30:59";
const std::string kTimeFormat = "%Y-%m-%d %H:%M:%S";

void TimeTextOurs(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qx::QXCommon::str2time(kTimeText, kTimeFormat));
}

void TimeTextGetTime(benchmark::State& state) {
  std::istringstream stream(kTimeText);
  for (auto _ : state) {
    // Parsing to the end of the text leaves the end-of-file state set. Clearing it and rewinding
    // lets one stream serve all iterations, so its construction is not timed.
    stream.clear();
    stream.seekg(0);
    tm fields{};
    stream >> std::get_time(&fields, kTimeFormat.c_str());
    // Reads the fields as UTC, so the local time zone plays no part in the peer's result.
    benchmark::DoNotOptimize(::_mkgmtime64(&fields));
  }
}

const qxbench::Comparison kAmount("common/FormatWY", 1.0, AmountOurs, AmountSwprintf);
const qxbench::Comparison kTimeParse("common/str2time", 0.5, TimeTextOurs, TimeTextGetTime);

}  // namespace
