/*
 * Runs the current test case again in a new Wine process with its own time zone and code page, and
 * reports that run's failure in this one.
 */
#include "support/fresh_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "support/child_process.h"
#include "support/host.h"

namespace qxtest {
namespace {

constexpr char kMarker[] = "QX_FRESH_PROCESS";

// Works only while a test runs, since current_test_info() is null otherwise.
std::string CurrentCase() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

}  // namespace

bool IsFreshProcess() { return std::getenv(kMarker) != nullptr; }

bool InFreshProcess(const ProcessSetting& setting) {
  // The marker in the environment stops the new process from starting another without end.
  if (IsFreshProcess()) return true;

  // Wine takes the zone and the code page from the host's environment, which CreateProcessW does
  // not let us change.
  std::vector<std::string> command = {
      "env",
      std::string(kMarker) + "=1",
      "TZ=" + setting.zone,
      setting.code_page == CodePage::k936 ? "LC_ALL=zh_CN.UTF-8" : "LC_ALL=en_US.UTF-8",
      "wine",
      HostPath(setting.program.empty() ? ThisProgram() : setting.program),
      "--gtest_filter=" + CurrentCase(),
      "--gtest_brief=1"};
  if (!setting.argument.empty()) command.push_back(setting.argument);

  // Flushing first keeps this process's buffered output ahead of the child's.
  std::fflush(nullptr);
  EXPECT_EQ(RunOnHost(command), 0) << "the case failed in its fresh process";
  return false;
}

}  // namespace qxtest
