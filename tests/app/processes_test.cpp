#include "qxutil/app/processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>

#include "helper_files.h"
#include "qxutil/app/machine_ids.h"
#include "qxutil/app/main_thread.h"
#include "qxutil/identity/device_info.h"
#include "support/all_at_once.h"
#include "support/child_process.h"
#include "support/folder_fixture.h"
#include "support/import_hook.h"

// After <windows.h>, which they need.
#include <nb30.h>
#include <tlhelp32.h>

namespace fw::system_util {
namespace {

using qxtest::ChildProcess;
using qxtest::ImportHook;

class Processes : public qxtest::FolderTest {
 protected:
  Processes() { slept_ms_ = 0; }

  // A copy of the client whose description ends in `mark_`, which no other case's does.
  std::wstring MarkedClient(const std::wstring& name) const {
    const auto bytes_of = [](const std::wstring& text) {
      return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    };
    std::string program = qxtest::ReadBytes(ClientProgram());
    const std::string mark = bytes_of(mark_);
    Write(name, program.replace(program.find(bytes_of(L"########")), mark.size(), mark));
    return Text(name);
  }

  const std::wstring mark_ = std::to_wstring(10'000'000 + ::GetCurrentProcessId());
  static inline DWORD slept_ms_;
  const ImportHook sleep_hook_{"Sleep", +[](DWORD ms) { slept_ms_ += ms; }};
};

TEST_F(Processes, AreFoundByNameAndTellTheirPath) {
  const std::wstring program = MarkedClient(L"한글\\Client" + mark_ + L".exe");
  const ChildProcess client(program);
  EXPECT_EQ(GetProcessInID((L"cLIENT" + mark_ + L".EXE").c_str(), false), client.id());
  EXPECT_EQ(GetProcessInID((L"ENT" + mark_).c_str(), true), client.id());
  EXPECT_EQ(GetProcessInID((L"ENT" + mark_).c_str(), false), kNoProcess);
  EXPECT_EQ(GetProcessInID(std::wstring(600, L'n').c_str(), true), kNoProcess);

  std::wstring path;
  EXPECT_EQ(GetProcessFullPath(client.id(), path), 1);
  EXPECT_EQ(GetProcessFullPath(kNoProcess, path), 0);
  EXPECT_EQ(path, program);
}

TEST_F(Processes, TheFirstOfTheListCountsUnlessItIsTheIdleProcess) {
  static DWORD first_id;
  const ImportHook hook(
      "Process32FirstW", +[](HANDLE snapshot, PROCESSENTRY32W* entry) {
        const BOOL result = ::Process32FirstW(snapshot, entry);
        entry->th32ProcessID = first_id;
        std::wcscpy(entry->szExeFile, L"listed first");
        return result;
      });
  first_id = 4;
  EXPECT_EQ(GetProcessInID(L"listed first", false), 4u);
  first_id = 0;
  EXPECT_EQ(GetProcessInID(L"listed first", false), kNoProcess);
}

TEST_F(Processes, AllWithTheDescriptionAreEndedAndNoOthers) {
  const std::wstring program = MarkedClient(L"marked.exe");
  ChildProcess first(program), second(program), bystander(ClientProgram());

  ASSERT_EQ(KillProcess((L"client. " + mark_).c_str()), 1);
  EXPECT_EQ(first.Wait(), 0u);
  EXPECT_EQ(second.Wait(), 0u);
  EXPECT_EQ(::WaitForSingleObject(bystander.handle(), 0), DWORD{WAIT_TIMEOUT});
  EXPECT_EQ(slept_ms_, 3000u);
}

TEST_F(Processes, NoneIsEndedByAnEmptyTextOrForLackOfADescription) {
  const ChildProcess client(MarkedClient(L"marked.exe"));
  // Without this, a fault would end every other test that is running.
  const ImportHook hook(
      "TerminateProcess", +[](HANDLE, UINT) -> BOOL { return TRUE; });
  for (const std::wstring& text : {std::wstring(), std::wstring(L"ERROR"), L"CLIENT. " + mark_}) {
    EXPECT_EQ(KillProcess(text.c_str()), 0) << testing::PrintToString(text);
  }
  EXPECT_EQ(slept_ms_, 0u);
}

TEST(MainThread, IsTheOldestUntilOneIsNamed) {
  if (!qxtest::InFreshProcess()) return;
  {
    const ImportHook hook(
        "CreateToolhelp32Snapshot", +[] { return INVALID_HANDLE_VALUE; });
    EXPECT_EQ(GetCurrProcessMainThreadId(), 0u);
  }
  SetSpecialMainThreadId(0);
  for (const DWORD id : qxtest::AllAtOnce(GetCurrProcessMainThreadId)) {
    EXPECT_EQ(id, ::GetCurrentThreadId());
  }
  EXPECT_TRUE(IsCurrMainModuleThread());

  EXPECT_TRUE(std::async(std::launch::async, [] {
                SetSpecialMainThreadId(::GetCurrentThreadId());
                return IsCurrMainModuleThread();
              }).get());
  SetSpecialMainThreadId(::GetCurrentThreadId());
  EXPECT_FALSE(IsCurrMainModuleThread());
}

// The adapters' numbers, in order. Number 1 fails, 2 has the zero address, and the others' end in
// their number. None answers until it has been reset.
std::vector<UCHAR> g_adapters;

UCHAR FakeNetbios(NCB* request) {
  static UCHAR last_reset;
  const UCHAR adapter = request->ncb_lana_num;
  if (request->ncb_command == NCBENUM) {
    auto& list = *reinterpret_cast<LANA_ENUM*>(request->ncb_buffer);
    list.length = static_cast<UCHAR>(g_adapters.size());
    std::ranges::copy(g_adapters, list.lana);
  } else if (request->ncb_command == NCBRESET) {
    last_reset = adapter;
  } else if (adapter != 2) {
    const UCHAR address[] = {0x00, 0x1B, 0xC0, 0xFF, 0xEE, adapter};
    std::ranges::copy(address, request->ncb_buffer);
    if (adapter == 1 || adapter != last_reset) return NRC_ENVNOTDEF;
  }
  return NRC_GOODRET;
}

TEST(MachineIds, TheFirstRealAdapterAddressIsKept) {
  if (!qxtest::InFreshProcess()) return;
  const ImportHook hook("Netbios", FakeNetbios);
  g_adapters = {1, 2};
  EXPECT_EQ(GetNetWorkAddress(), "");
  g_adapters = {1, 2, 9, 3};
  EXPECT_EQ(GetNetWorkAddress(), "001BC0FFEE09");
  g_adapters = {3};
  EXPECT_EQ(GetNetWorkAddress(), "001BC0FFEE09");
}

TEST(MachineIds, AgreeWithTheDeviceQueries) {
  EXPECT_EQ(GetCpuId(), rav::GetDevInfoInterface::GetCPU());

  std::vector<rav::MAC_INFO> adapters;
  rav::GetDevInfoInterface::GetAllMAC(adapters);
  const std::string address = GetNetWorkAddress();
  if (address.empty()) GTEST_SKIP() << "NetBIOS knows no adapter here";
  EXPECT_NE(std::ranges::find(adapters, address, &rav::MAC_INFO::mac), adapters.end());
}

}  // namespace
}  // namespace fw::system_util
