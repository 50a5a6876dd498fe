#include "qxutil/common/time_count.h"

#include <utility>

#include "common/instants.h"
#include "common/time_text_writer.h"
#include "qxutil/base/time.h"
#include "qxutil/base/windows.h"
#include "qxutil/strings/utf_conversions.h"

namespace rav::time_count_util {

constinit CTimeCount* CTimeCount::instance_ = nullptr;

CTimeCount* CTimeCount::GetInstance() {
  if (!instance_) instance_ = new CTimeCount;
  return instance_;
}

void CTimeCount::Init() {
  start_time_ = GetCurSysDateTime();
  start_tick_ = ::GetTickCount();
}

std::wstring CTimeCount::GetStartTime() { return start_time_; }

std::wstring CTimeCount::GetUseTime() const {
  // Unsigned arithmetic carries the difference across a wrap of the counter.
  const uint32_t elapsed_ms = ::GetTickCount() - start_tick_;
  return std::to_wstring(elapsed_ms / qx::Time::kMillisecondsPerSecond);
}

void CTimeCount::Release() { delete std::exchange(instance_, nullptr); }

std::wstring CTimeCount::GetCurSysDateTime() const {
  return qx::ASCIIToWide(qx::detail::FormatTimeText(qx::detail::LocalNow(), "%Y%m%d %H:%M:%S"));
}

}  // namespace rav::time_count_util
