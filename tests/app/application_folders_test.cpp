#include "qxutil/app/application_folders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "helper_files.h"
#include "qxutil/files/client_folders.h"
#include "support/all_at_once.h"
#include "support/child_process.h"
#include "support/folder_fixture.h"
#include "support/import_hook.h"

namespace fw::system_util {
namespace {

namespace fs = std::filesystem;
using convert_util::GetImageSrcDir;
using convert_util::GetSkinDir;

using ApplicationFolders = qxtest::FolderTest;

std::wstring Roaming() { return ::_wgetenv(L"APPDATA"); }

TEST_F(ApplicationFolders, AreCutFromAModulePathOfAnyForm) {
  static std::wstring module_path;
  const qxtest::ImportHook hook(
      "GetModuleFileNameW", +[](HMODULE, wchar_t* buffer, DWORD capacity) {
        return static_cast<DWORD>(module_path.copy(buffer, capacity));
      });
  const std::wstring deep = L"C:\\" + std::wstring(600, L'd');
  const struct {
    std::wstring module, bin, home;
  } kRows[] = {
      {L"C:\\Prog\\bin\\client.exe", L"C:\\Prog\\bin\\", L"C:\\Prog\\"},
      {L"C:/Prog/bin/client.exe", L"C:/Prog/bin\\", L"C:/Prog\\"},
      {L"C:\\client.exe", L"C:\\", L"C:\\"},
      {deep + L"\\bin\\client.exe", deep + L"\\bin\\", deep + L'\\'},
      {L"", L"\\", L"\\"},
  };
  for (const auto& row : kRows) {
    module_path = row.module;
    EXPECT_EQ(GetAPPBinPath(), row.bin);
    EXPECT_EQ(GetHomePath(), row.home);
  }

  // In code page 936 the second byte of 誠 is a backslash.
  module_path = L"C:\\中\\誠實\\client.exe";
  EXPECT_EQ(GetHomePathA(), "C:\\\xD6\xD0\\");
}

TEST_F(ApplicationFolders, FollowTheFirstMainModuleExceptWhereTheyAreKept) {
  if (!InInstallation(L"한글")) return;
  const std::wstring home = qxtest::ThisProgram().parent_path().parent_path().native() + L'\\';
  SetSpecialMainModule(nullptr);
  EXPECT_EQ(GetSysIndexPath(), home + L"config\\data\\index\\");
  EXPECT_EQ(GetSysNavigationPath(), home + L"config\\navigation\\");
  EXPECT_EQ(GetImageSrcDir(false), home + L"image\\");
  const std::wstring& skin = GetSkinDir(false);
  EXPECT_EQ(skin, home + L"skin\\");

  SetSpecialMainModule(::LoadLibraryW(SamplePlugin().c_str()));
  SetSpecialMainModule(::GetModuleHandleW(L"kernel32.dll"));
  const std::wstring new_home = BuildFolder().native() + L'\\';
  EXPECT_EQ(GetAPPBinPath(), ModulesFolder().native() + L'\\');
  EXPECT_EQ(GetWidgetLayoutPath(), new_home + L"config\\widgetlayout\\");

  EXPECT_EQ(GetSkinDir(false), home + L"skin\\");
  EXPECT_EQ(&GetSkinDir(true), &skin);
  EXPECT_EQ(skin, new_home + L"skin\\");
  EXPECT_EQ(GetImageSrcDir(false), home + L"image\\");

  SetSysIndexPath(L"D:\\idx");
  EXPECT_EQ(GetSysIndexPath(), L"D:\\idx");
  EXPECT_NE(qx::GetSysIndexPath(), L"D:\\idx");
  EXPECT_EQ(GetSysNavigationPath(), home + L"config\\navigation\\");
  SetSysNavigationPath(L"");
  EXPECT_EQ(GetSysNavigationPath(), new_home + L"config\\navigation\\");
}

TEST_F(ApplicationFolders, AUsersFolderIsTheSameUnderAnySystemCodePage) {
  if (!qxtest::InFreshProcess({.code_page = qxtest::CodePage::k1252})) return;
  EXPECT_EQ(GetAppdataPath(L""), Roaming() + L"\\\\");
  EXPECT_EQ(GetAppdataPath(std::string("行情")), Roaming() + L"\\行情\\");
  EXPECT_EQ(GetCustonIniPath(L"Demo"), Roaming() + L"\\Demo\\data\\custom.cfg");
  // 张三 is D5 C5 C8 FD.
  EXPECT_EQ(GetUserDataPath(L"Demo", L"张三"), Roaming() + L"\\Demo\\work\\1cXI/Q==");
  EXPECT_EQ(UserNameBase64Encode("\xD5\xC5\xC8\xFD"), "1cXI/Q==");
  EXPECT_EQ(UserNameBase64Encode(L"abc"), L"YWJj=");
}

TEST_F(ApplicationFolders, TheTemporaryFolderReplacesTheText) {
  std::wstring wide = L"old";
  std::string narrow = "old";
  EXPECT_EQ(GetTempDir(wide), 1);
  EXPECT_EQ(GetTempDir(narrow), 1);
  EXPECT_EQ(wide, fs::path(Text()).parent_path().native() + L'\\');
  EXPECT_EQ(narrow, fs::path(wide).string());

  const qxtest::ImportHook hook(
      "GetTempPathW", +[](DWORD, wchar_t*) { return DWORD{0}; });
  EXPECT_EQ(GetTempDir(wide), 0);
  EXPECT_EQ(wide, L"");
}

TEST_F(ApplicationFolders, VersionTextsKeepTheirFirstResultThatIsNotEmpty) {
  if (!qxtest::InFreshProcess()) return;
  qx::GetWholeClientVersionString(L"7.7");
  EXPECT_EQ(GetWholeClientVersionString(L"vV"), L"");
  EXPECT_EQ(GetWholeClientVersionString(L"Vdev1.2"), L"de1.2");
  EXPECT_EQ(GetWholeClientVersionString(L"9.9"), L"de1.2");

  const std::wstring cache = Roaming() + L"\\Demo\\config\\de12\\data\\index\\";
  EXPECT_EQ(GetVireoCacheDir(L"8.8", L"Demo"), cache);
  EXPECT_EQ(GetVireoCacheDir(L"8.8", L"Other"), cache);

  std::atomic<int> callers = 0;
  const auto answers = qxtest::AllAtOnce([&] {
    const std::wstring suffix = L".v" + std::to_wstring(callers++);
    return GetClientVersionString_WithOut_V_Point(L"V2.6.1.0", suffix.c_str());
  });
  EXPECT_EQ(std::set(answers.begin(), answers.end()).size(), 1u);
  EXPECT_TRUE(answers.front().starts_with(L"2610.v"));
}

}  // namespace
}  // namespace fw::system_util
