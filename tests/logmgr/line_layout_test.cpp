#include "logmgr/line_layout.h"

#include <gtest/gtest.h>
#include <log4cplus/spi/loggingevent.h>

#include <sstream>

#include "qxutil/base/windows.h"

namespace {

std::wstring Format(const std::wstring& context, const std::wstring& message) {
  // 2024-03-13 01:05:07.042 UTC.
  const log4cplus::helpers::Time time(std::chrono::milliseconds(1'710'291'907'042));
  const log4cplus::spi::InternalLoggingEvent event(L"client", log4cplus::WARN_LOG_LEVEL, context,
                                                   {}, message, L"5120", L"", time, L"a.cpp", 7);
  std::wostringstream line;
  qx::detail::MultiProcessFileTTCCLayout().formatAndAppend(line, event);
  return line.str();
}

TEST(LineLayout, ShowsLocalTimeIdsAndADashOnlyAfterAContext) {
  const std::wstring start = L"03-13-24 09:05:07,042 [" + std::to_wstring(::GetCurrentProcessId()) +
                             L".5120] WARN client ";
  EXPECT_EQ(Format(L"", L"Sync|done"), start + L"Sync|done\n");
  EXPECT_EQ(Format(L"", L""), start + L"\n");
  EXPECT_EQ(Format(L"job 1", L"Sync|done"), start + L"<job 1> - Sync|done\n");
}

}  // namespace
