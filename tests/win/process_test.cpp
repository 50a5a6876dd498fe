#include "qxutil/win/process.h"

#include <gtest/gtest.h>

#include <vector>

#include "idle_program.h"
#include "support/import_hook.h"
#include "support/log_capture.h"

namespace {

using qx::Process;

TEST(Process, AChildIsPrioritisedEndedAndClosed) {
  qxtest::ChildProcess child(IdleProgram());
  Process process(::OpenProcess(PROCESS_ALL_ACCESS, FALSE, child.id()));
  EXPECT_FALSE(process.is_current());
  EXPECT_EQ(process.pid(), child.id());

  EXPECT_TRUE(process.SetProcessBackgrounded(true));
  EXPECT_EQ(::GetPriorityClass(child.handle()), DWORD{BELOW_NORMAL_PRIORITY_CLASS});
  EXPECT_TRUE(process.IsProcessBackgrounded());
  EXPECT_TRUE(process.SetProcessBackgrounded(false));
  EXPECT_EQ(process.GetPriority(), NORMAL_PRIORITY_CLASS);
  EXPECT_FALSE(process.IsProcessBackgrounded());
  ::SetPriorityClass(child.handle(), IDLE_PRIORITY_CLASS);
  EXPECT_TRUE(process.IsProcessBackgrounded());

  process.Terminate(42);
  EXPECT_EQ(child.Wait(), 42u);

  const HANDLE handle = process.handle();
  DWORD flags = 0;
  EXPECT_TRUE(::GetHandleInformation(handle, &flags));
  process.Close();
  EXPECT_FALSE(::GetHandleInformation(handle, &flags));
  EXPECT_EQ(process.handle(), nullptr);
}

TEST(Process, AHandleWithoutRightsStillGivesTheId) {
  qxtest::ChildProcess child(IdleProgram());
  Process process(::OpenProcess(SYNCHRONIZE, FALSE, child.id()));
  EXPECT_EQ(process.pid(), child.id());
  EXPECT_FALSE(process.SetProcessBackgrounded(true));
  process.Close();
}

TEST(Process, TheCurrentOneUsesBackgroundMode) {
  static std::vector<DWORD> requests;
  const qxtest::ImportHook hook(
      "SetPriorityClass", +[](HANDLE, DWORD priority) -> BOOL {
        requests.push_back(priority);
        return TRUE;
      });
  Process process = Process::Current();
  EXPECT_EQ(process.pid(), ::GetCurrentProcessId());
  EXPECT_TRUE(process.SetProcessBackgrounded(true));
  EXPECT_TRUE(process.SetProcessBackgrounded(false));
  EXPECT_EQ(requests,
            (std::vector<DWORD>{PROCESS_MODE_BACKGROUND_BEGIN, PROCESS_MODE_BACKGROUND_END}));
}

TEST(Process, WithoutAHandleNothingHappens) {
  qxtest::LogCapture log;
  Process process;
  process.Terminate(1);
  EXPECT_EQ(process.pid(), 0u);
  EXPECT_FALSE(process.IsProcessBackgrounded());
  EXPECT_FALSE(process.SetProcessBackgrounded(true));
  EXPECT_EQ(log.TakeMessages(), "");
  EXPECT_EQ(process.GetPriority(), 0);
  EXPECT_EQ(log.TakeMessages(), "Check failed: process_. ");
}

}  // namespace
