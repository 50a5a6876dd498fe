#include "qxutil/app/crash_reporter.h"

#include <gtest/gtest.h>

#include <memory>

#include "helper_files.h"
#include "journal.h"
#include "support/child_process.h"
#include "support/folder_fixture.h"
#include "support/framework_log.h"

namespace {

using qxtest::LogLines;

// The member is private, but an explicit instantiation may name it.
std::wstring ProductNameOf(const std::wstring& name);
template <auto Member>
struct ProductNameAccess {
  friend std::wstring ProductNameOf(const std::wstring& name) {
    return (CrashReporter().*Member)(name);
  }
};
template struct ProductNameAccess<&CrashReporter::GetProductName>;

using CrashReporting = qxtest::FolderTest;

TEST_F(CrashReporting, InstallsPassesSettingsOnAndUninstallsWithEveryCopy) {
  if (!InInstallation(L"home")) return;
  std::filesystem::copy_file(CrashRecorder(),
                             qxtest::ThisProgram().replace_filename("CrashRpt.dll"));
  qxtest::FrameworkLog log;
  auto reporter = std::make_unique<CrashReporter>();

  EXPECT_EQ(reporter->Init(L"refuse", L"", L"", L"", L"", false), 0);
  EXPECT_EQ(reporter->IsInited(), 0);
  EXPECT_EQ(TakeJournal(), "install size=248 8=refuse 16= 40= 88= 240= dump=100;");
  EXPECT_EQ(log.Take(), LogLines{"ERROR CrashReporter::Init|Crash注册失败, crInstall error:"
                                 "refused, room for 260"});

  EXPECT_EQ(reporter->Init(L"one", L"two", L"three", L"four", L"five", true), 1);
  EXPECT_EQ(TakeJournal(), "install size=248 8=one 16=two 40=four 88=five 240=three dump=102;");

  char guid[64] = "0123";
  wchar_t text[] = L"agent";
  reporter->SetGUID(&guid, -5);
  reporter->SetXUA(text);
  EXPECT_EQ(CrashReporter(*reporter).IsInited(), 1);
  reporter.reset();
  EXPECT_EQ(TakeJournal(), "identifier 0123 -5;text agent;uninstall;uninstall;");
}

TEST_F(CrashReporting, FailsWithoutTheLibraryAndTakesNoneFromTheCurrentFolder) {
  if (!qxtest::InFreshProcess()) return;
  std::filesystem::current_path(ModulesFolder());
  qxtest::FrameworkLog log;
  {
    CrashReporter reporter;
    EXPECT_EQ(reporter.Init(L"", L"", L"", L"", L"", false), 0);
    EXPECT_EQ(reporter.IsInited(), 0);
    reporter.SetGUID(nullptr, 0);
    reporter.SetXUA(nullptr);
  }
  EXPECT_EQ(TakeJournal(), "");
  EXPECT_EQ(log.Take(), LogLines{"ERROR CrashReporter::Init|Crash注册失败, crInstall error:"
                                 "CrashRpt.dll is missing or unusable"});
}

TEST_F(CrashReporting, ReadsTheChineseProductName) {
  EXPECT_EQ(ProductNameOf(ClientProgram().replace_extension()), L"行情");
  EXPECT_EQ(ProductNameOf(qxtest::ThisProgram().replace_extension()), L"");
}

}  // namespace
