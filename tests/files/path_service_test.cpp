#include "qxutil/files/path_service.h"

#include <cstdlib>

#include "file_fixture.h"
#include "qxutil/base/at_exit.h"
#include "support/child_process.h"

namespace qx {

class PathServiceTest : public FilesTest {
 protected:
  static constexpr int kOwnKey = 1000;

  static bool RemoveOverride(int key) { return PathService::RemoveOverride(key); }

  static std::wstring Get(int key) {
    FilePath path(L"unchanged");
    const bool answered = PathService::Get(key, &path);
    EXPECT_EQ(answered, path.value() != L"unchanged");
    return path.value();
  }

 private:
  ShadowingAtExitManager at_exit_;
};

namespace {

TEST_F(PathServiceTest, KnowsTheProgramAndTheSystemsFolders) {
  const std::filesystem::path program = qxtest::ThisProgram();
  const std::wstring windows = ::_wgetenv(L"SystemRoot");
  const std::wstring profile = ::_wgetenv(L"USERPROFILE");
  const std::wstring roaming = ::_wgetenv(L"APPDATA");
  const std::pair<int, std::wstring> kCases[] = {
      {1, std::filesystem::current_path()},
      {2, program.parent_path()},
      {3, program.parent_path()},
      {5, program},
      {6, program.parent_path() / L"qxutil.dll"},
      {7, program.parent_path().parent_path().parent_path()},
      {8, profile + L"\\Desktop"},
      {101, windows},
      {102, windows + L"\\system32"},
      {103, ::_wgetenv(L"ProgramFiles")},
      {104, ::_wgetenv(L"ProgramFiles(x86)")},
      {107, roaming + L"\\Microsoft\\Windows\\Start Menu\\Programs"},
      {108, roaming},
      {109, profile},
      {110, profile + L"\\AppData\\LocalLow"},
      {111, ::_wgetenv(L"LOCALAPPDATA")},
      {112, ::_wgetenv(L"ProgramData")},
      {113, L"unchanged"},
      {115, roaming + L"\\Microsoft\\Internet Explorer\\Quick Launch"},
      {117, L"unchanged"},
  };
  for (const auto& [key, path] : kCases) EXPECT_EQ(Get(key), path) << "key " << key;
}

TEST_F(PathServiceTest, AnOverrideIsCreatedAndReachesDerivedKeys) {
  const std::wstring original = Get(DIR_USER_QUICK_LAUNCH);
  ASSERT_TRUE(PathService::Override(DIR_APP_DATA, Path(L"a\\..\\漫游")));
  EXPECT_TRUE(Exists(L"漫游"));
  EXPECT_EQ(Get(DIR_USER_QUICK_LAUNCH), Text(L"漫游\\Microsoft\\Internet Explorer\\Quick Launch"));

  EXPECT_TRUE(RemoveOverride(DIR_APP_DATA));
  EXPECT_FALSE(RemoveOverride(DIR_APP_DATA));
  EXPECT_EQ(Get(DIR_USER_QUICK_LAUNCH), original);

  Write(L"file");
  EXPECT_FALSE(PathService::Override(kOwnKey, Path(L"file\\sub")));
  EXPECT_EQ(Get(kOwnKey), L"unchanged");
  EXPECT_TRUE(PathService::OverrideAndCreateIfNeeded(kOwnKey, Path(L"later"), false));
  EXPECT_FALSE(Exists(L"later"));

  AtExitManager::ProcessCallbacksNow();
  EXPECT_EQ(Get(kOwnKey), L"unchanged");
}

TEST_F(PathServiceTest, TheNewestProviderIsAskedFirstAndOnlyOnce) {
  static int calls = 0;
  PathService::RegisterProvider(
      [](int key, FilePath* path) {
        if (key != DIR_APP_DATA) return false;
        *path = FilePath(std::to_wstring(++calls));
        return true;
      },
      kOwnKey, kOwnKey + 1);
  EXPECT_EQ(Get(DIR_APP_DATA), L"1");
  EXPECT_EQ(Get(DIR_APP_DATA), L"1");
  EXPECT_EQ(Get(FILE_EXE), qxtest::ThisProgram());
}

TEST_F(PathServiceTest, KeysDerivedFromAFailedOneFail) {
  PathService::RegisterProvider([](int key, FilePath*) { return key == FILE_EXE; }, 1, 2);
  EXPECT_EQ(Get(DIR_EXE), L"unchanged");
  EXPECT_EQ(Get(DIR_EXE_GRANDPARENT), L"unchanged");
}

TEST_F(PathServiceTest, AnOverrideSetWhileAProviderRunsIsNotHidden) {
  PathService::RegisterProvider(
      [](int key, FilePath* path) {
        PathService::OverrideAndCreateIfNeeded(key, FilePath(L"C:\\new"), false);
        *path = FilePath(L"C:\\stale");
        return true;
      },
      kOwnKey, kOwnKey + 1);
  Get(kOwnKey);
  EXPECT_EQ(Get(kOwnKey), L"C:\\new");
}

}  // namespace
}  // namespace qx
