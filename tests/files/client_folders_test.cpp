#include "qxutil/files/client_folders.h"

#include <algorithm>
#include <regex>

#include "file_fixture.h"
#include "qxutil/base/at_exit.h"
#include "qxutil/files/guid.h"
#include "qxutil/files/path_service.h"
#include "qxutil/files/qx_file.h"
#include "support/child_process.h"
#include "support/fresh_process.h"
#include "support/import_hook.h"

namespace qx {
namespace {

class ClientFolders : public FilesTest {
  ShadowingAtExitManager at_exit_;
};

TEST_F(ClientFolders, FollowTheProgramIntoAFolderOutsideTheCodePage) {
  if (!InInstallation(L"한글")) return;
  const std::wstring home = qxtest::ThisProgram().parent_path().parent_path();
  ASSERT_TRUE(home.ends_with(L"한글"));

  EXPECT_EQ(GetExeFilePath().value(), home + L"\\bin\\client.exe");
  EXPECT_EQ(GetModuleFileNameW(nullptr), home + L"\\bin\\client.exe");
  EXPECT_EQ(QXFile::GetExeDirPathW(), home + L"\\bin\\");
  EXPECT_EQ(QXFile::GetExeName(false), "client");
  EXPECT_EQ(GetExeName(), "client.exe");
  EXPECT_EQ(GetRunPathW(), home + L"\\bin");
  EXPECT_EQ(GetHomePathW(), home + L"\\");
  EXPECT_TRUE(GetHomePath().ends_with("\\?\?/")) << GetHomePath();
  EXPECT_EQ(GetConfigPathW(), home + L"\\config");
  EXPECT_EQ(GetSysNavigationPathW(), home + L"\\config/navigation/");
  EXPECT_EQ(GetImageSrcDir(), home + L"\\image/");
  EXPECT_EQ(GetSkinDir(), home + L"\\skin/");
  EXPECT_EQ(GetWidgetLayoutPath(), home + L"\\config/widgetlayout/");
  EXPECT_EQ(GetTestLogPathW(), home + L"\\bin\\client.log");

  SetSysIndexPath(L"D:\\Index\\");
  EXPECT_EQ(GetSysIndexPath(), L"D:\\Index\\");
  SetSysIndexPath(L"");
  EXPECT_EQ(GetSysIndexPath(), home + L"/config/data/index/");
}

TEST_F(ClientFolders, ALongProgramPathIsNotCut) {
  static const std::wstring path = L"C:\\" + std::wstring(3 * MAX_PATH, L'x') + L"\\client.exe";
  const qxtest::ImportHook long_path(
      "GetModuleFileNameW", +[](HMODULE, LPWSTR buffer, DWORD size) {
        ::lstrcpynW(buffer, path.c_str(), size);
        return std::min<DWORD>(size, path.size());
      });
  EXPECT_EQ(GetModuleFileNameW(nullptr), path);
  EXPECT_EQ(QXFile::GetExePathW(), path);
}

TEST_F(ClientFolders, UserFoldersKeepTheirSeparatorsAndTheFirstVersion) {
  if (!qxtest::InFreshProcess()) return;
  ASSERT_TRUE(PathService::OverrideAndCreateIfNeeded(DIR_APP_DATA, FilePath(L"C:\\R"), false));
  EXPECT_EQ(GetAppDataPathW("\xD6\xD0"), L"C:\\R\\中/");
  EXPECT_EQ(GetAppDataPath(L"中"), "C:\\R\\\xD6\xD0\\");
  EXPECT_EQ(GetCustomCfgPathW(L"한"), L"C:\\R\\한\\/data/custom.cfg");
  EXPECT_EQ(GetCustonIniPath(L"한"), L"C:\\R\\한\\data/custom.cfg");

  EXPECT_EQ(GetWholeClientVersionString(L"vV"), L"");
  EXPECT_EQ(GetWholeClientVersionString(L"V1.2dev"), L"1.2de");
  EXPECT_EQ(GetWholeClientVersionString(L"v9.9"), L"1.2de");
  EXPECT_EQ(GetClientVersionString_WithOut_V_Point(L"v2.417.3", L"_v.x"), L"24173_v.x");
  EXPECT_EQ(GetClientVersionString_WithOut_V_Point(L"1", L""), L"24173_v.x");
  EXPECT_EQ(GetVireoCacheDir(L"v9.9", L"한"), L"C:\\R\\한\\config/12de/data/index/");
  EXPECT_EQ(GetVireoCacheDir(L"v9.9", L"Other"), L"C:\\R\\한\\config/12de/data/index/");
}

TEST(Guid, IsNewEachTimeAndHasItsFieldsInOrder) {
  // The version and variant digits of a random GUID show where its fields went.
  const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  const std::string guid = CreateGuidString();
  EXPECT_TRUE(std::regex_match(guid, form)) << guid;
  EXPECT_NE(fw::convert_util::CreateGuidString(), guid);
}

}  // namespace
}  // namespace qx
