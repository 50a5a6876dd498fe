#include "qxutil/win/shortcut.h"

#include <gtest/gtest.h>

#include <string>

#include "qxutil/win/scoped_comptr.h"
#include "support/import_hook.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

// After the Windows headers, whose order the lines above settle.
#include <shlobj.h>

namespace {

using namespace qx::win;
using qx::FilePath;
using enum ShortcutProperties::Option;

class Shortcut : public testing::Test {
 protected:
  Shortcut() {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    qxtest::WriteBytes(target_.value(), "");
  }
  ~Shortcut() override { ::CoUninitialize(); }

  /// What ResolveShortcut() does not tell, read through the shell: "folder|description|icon,index".
  std::wstring OtherFields() const {
    ScopedComPtr<IShellLinkW> link;
    ScopedComPtr<IPersistFile> file;
    link.CreateInstance(CLSID_ShellLink, CLSCTX_INPROC_SERVER);
    file.QueryFrom(link.Get());
    EXPECT_EQ(file->Load(link_.value().c_str(), STGM_READ), S_OK);
    wchar_t folder[MAX_PATH] = {}, description[MAX_PATH] = {}, icon[MAX_PATH] = {};
    int index = 0;
    link->GetWorkingDirectory(folder, MAX_PATH);
    link->GetDescription(description, MAX_PATH);
    link->GetIconLocation(icon, MAX_PATH, &index);
    return std::wstring(folder) + L'|' + description + L'|' + icon + L',' + std::to_wstring(index);
  }

  const qxtest::TempFolder folder_;
  const FilePath link_{folder_ / L"快捷 方式.lnk"};
  const FilePath target_{folder_ / L"程序.exe"};
};

TEST_F(Shortcut, IsCreatedUpdatedAndReplaced) {
  static int notices = 0;
  const qxtest::ImportHook hook(
      "SHChangeNotify",
      +[](LONG event, UINT, LPCVOID, LPCVOID) { notices += event == SHCNE_ASSOCCHANGED; });
  ShortcutProperties wanted = {
      .target = target_,
      .working_directory = FilePath(L"C:\\工作"),
      .arguments = L"--名称=\"甲 乙\"",
      .description = L"说明",
      .icon = FilePath(L"C:\\图标.dll"),
      .icon_index = 3,
      .options = kTarget | kWorkingDirectory | kArguments | kDescription | kIcon};
  ASSERT_TRUE(CreateOrUpdateShortcutLink(link_, wanted, kCreateShortcut));
  FilePath target;
  std::wstring arguments;
  EXPECT_TRUE(ResolveShortcut(link_, &target, &arguments));
  EXPECT_EQ(target.value(), target_.value());
  EXPECT_EQ(arguments, wanted.arguments);
  EXPECT_EQ(OtherFields(), L"C:\\工作|说明|C:\\图标.dll,3");
  EXPECT_EQ(notices, 0);

  const std::wstring long_arguments(32000, L'长');
  ASSERT_TRUE(CreateOrUpdateShortcutLink(
      link_, {.arguments = long_arguments, .options = kArguments}, kUpdateShortcut));
  EXPECT_TRUE(ResolveShortcut(link_, &target, &arguments));
  EXPECT_EQ(target.value(), target_.value());
  EXPECT_TRUE(arguments == long_arguments) << arguments.size();
  EXPECT_EQ(OtherFields(), L"C:\\工作|说明|C:\\图标.dll,3");
  EXPECT_EQ(notices, 1);

  wanted.options = kTarget;
  ASSERT_TRUE(CreateOrUpdateShortcutLink(link_, wanted, kCreateShortcut));
  EXPECT_TRUE(ResolveShortcut(link_, nullptr, &arguments));
  EXPECT_EQ(arguments, L"");
  EXPECT_EQ(OtherFields(), L"||,0");
}

TEST_F(Shortcut, FailuresWriteNothing) {
  qxtest::LogCapture log;
  const ShortcutProperties complete = {.target = target_, .options = kTarget};
  EXPECT_FALSE(CreateOrUpdateShortcutLink(link_, {.target = target_}, kCreateShortcut));
  EXPECT_EQ(log.TakeMessages(), "Check failed: false. ");
  EXPECT_FALSE(CreateOrUpdateShortcutLink(link_, complete, kUpdateShortcut));
  EXPECT_FALSE(CreateOrUpdateShortcutLink(FilePath(folder_ / "missing" / "a.lnk"), complete,
                                          kCreateShortcut));
  EXPECT_FALSE(std::filesystem::exists(link_.value()));
  EXPECT_FALSE(ResolveShortcut(link_, nullptr, nullptr));

  qxtest::WriteBytes(link_.value(), "not a shortcut");
  std::wstring arguments = L"untouched";
  EXPECT_FALSE(ResolveShortcut(link_, nullptr, &arguments));
  EXPECT_EQ(arguments, L"untouched");
}

TEST_F(Shortcut, AnUnknownOperationNeedsNoTarget) {
  EXPECT_TRUE(CreateOrUpdateShortcutLink(link_, {}, static_cast<ShortcutOperation>(2)));
  EXPECT_TRUE(ResolveShortcut(link_, nullptr, nullptr));
}

// Wine's links forget their application id, so the complaint about a bad one shows that it was set.
const ShortcutProperties kWithBadAppId = {
    .target = FilePath(L"C:\\a.exe"), .app_id = L"a b", .options = kTarget | kAppId | kDualMode};

TEST_F(Shortcut, PassesOnTheApplicationId) {
  qxtest::LogCapture log;
  EXPECT_TRUE(CreateOrUpdateShortcutLink(link_, kWithBadAppId, kCreateShortcut));
  EXPECT_EQ(log.TakeLines().size(), 1u);
}

TEST_F(Shortcut, VistaHasNoApplicationIdsAndNoPinning) {
  const qxtest::ImportHook vista(
      "GetVersionExW", +[](OSVERSIONINFOW* version) -> BOOL {
        version->dwMajorVersion = 6;
        version->dwMinorVersion = 0;
        return TRUE;
      });
  const qxtest::ImportHook willing_shell(
      "ShellExecuteW", +[]() -> INT_PTR { return 33; });
  qxtest::LogCapture log;
  EXPECT_TRUE(CreateOrUpdateShortcutLink(link_, kWithBadAppId, kCreateShortcut));
  EXPECT_EQ(log.TakeMessages(), "");
  EXPECT_FALSE(TaskbarPinShortcutLink(link_.value().c_str()));
}

TEST_F(Shortcut, PinningAsksTheShell) {
  static std::wstring request;
  static INT_PTR answer = 33;
  const qxtest::ImportHook shell(
      "ShellExecuteW", +[](HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, int) {
        request = std::wstring(verb) + L' ' + file;
        return answer;
      });
  EXPECT_TRUE(TaskbarPinShortcutLink(L"a.lnk"));
  EXPECT_EQ(request, L"taskbarpin a.lnk");
  answer = 32;
  EXPECT_FALSE(TaskbarUnpinShortcutLink(L"b.lnk"));
  EXPECT_EQ(request, L"taskbarunpin b.lnk");
}

}  // namespace
