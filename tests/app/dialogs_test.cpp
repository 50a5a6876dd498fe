#include "qxutil/app/dialogs.h"

#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <functional>

#include "app/dialog_texts.h"
#include "support/folder_fixture.h"
#include "support/import_hook.h"
#include "support/private_registry.h"

namespace fw::Dlg_utils {
namespace {

using namespace std::string_literals;
using Texts = std::vector<std::wstring>;

constexpr HWND kNoOwner = nullptr;
constexpr wchar_t kAnyFile[] = L"All\0*.*\0";

TEST(DialogTexts, EveryPatternOfAFilterEndsInASemicolon) {
  EXPECT_EQ(qx::detail::FilterText({{L"Text", {L"*.txt", L"*.log"}}, {L"All", {L"*"}}}),
            L"Text\0*.txt;*.log;\0All\0*;\0\0"s);
  EXPECT_EQ(qx::detail::FilterText({}), L"\0"s);
}

TEST(DialogTexts, ASelectionIsOnePathOrAFolderAndNames) {
  const std::wstring deep = L"C:\\" + std::wstring(400, L'd');
  const struct {
    std::wstring buffer;
    size_t name_offset;
    std::wstring folder;
    Texts names;
  } kRows[] = {
      {L"C:\\in\\one\0\0stale"s, 6, L"C:\\in\\", {L"one"}},
      {L"C:\\one\0\0"s, 3, L"C:\\", {L"one"}},
      {L"C:\\in\0b\0a\0c\0\0"s, 6, L"C:\\in\\", {L"b", L"a", L"c"}},
      {L"C:\\\0a\0b\0\0"s, 4, L"C:\\", {L"a", L"b"}},
      {deep + L"\0a\0full"s, deep.size() + 1, deep + L'\\', {L"a", L"full"}},
      {L"bare\0\0"s, 0, L"", {L"bare"}},
  };
  for (const auto& row : kRows) {
    const auto selection = qx::detail::ParseSelection(row.buffer, row.name_offset);
    EXPECT_EQ(selection.folder, row.folder);
    EXPECT_EQ(selection.names, row.names);
  }
}

// These open the system's real dialogs, and play the user from a timer.
class Dialogs : public qxtest::FolderTest {
 protected:
  // Once this thread shows a dialog, calls `act` with it and then presses `button`.
  static void Answer(
      int button, std::function<void(HWND)> act = [](HWND) {}) {
    constexpr UINT kPollMs = 20;
    user_ = [=](HWND dialog) {
      act(dialog);
      ::PostMessageW(dialog, WM_COMMAND, button, 0);
    };
    ::SetTimer(nullptr, 0, kPollMs, LookForDialog);
  }

 private:
  static void CALLBACK LookForDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    const auto visit = [](HWND window, LPARAM timer_id) -> BOOL {
      if (!::IsWindowVisible(window) || !::GetDlgItem(window, IDCANCEL)) return TRUE;
      ::KillTimer(nullptr, timer_id);
      user_(window);
      return FALSE;
    };
    ::EnumThreadWindows(::GetCurrentThreadId(), visit, timer);
  }

  static inline std::function<void(HWND)> user_;

  // A dialog would otherwise begin in the folder where another case's dialog ended.
  const qxtest::PrivateRegistry registry_{HKEY_CURRENT_USER};
};

TEST_F(Dialogs, AnOpenDialogCanBeHiddenUntilItIsCancelled) {
  Answer(IDCANCEL, [](HWND dialog) {
    HidePopDlg();
    EXPECT_FALSE(::IsWindowVisible(dialog));
    ShowPopDlg();
    EXPECT_TRUE(::IsWindowVisible(dialog));
  });
  std::wstring path = L"kept";
  EXPECT_EQ(PopFileChooseDlg(kNoOwner, L"default", kAnyFile, path, 0, false, Text()), 0);
  EXPECT_EQ(path, L"kept");

  // Its handle may be another window's by now.
  const qxtest::ImportHook hook(
      "IsWindow", +[](HWND) -> BOOL {
        ADD_FAILURE() << "a closed dialog is still known";
        return FALSE;
      });
  HidePopDlg();
}

TEST_F(Dialogs, ASaveDialogCompletesTheDefaultName) {
  Answer(IDOK);
  std::wstring path;
  EXPECT_EQ(PopFileChooseDlg(kNoOwner, L"报告", {{L"Text", {L"*.txt"}}}, L"txt", path,
                             OFN_NOCHANGEDIR, true, Text()),
            1);
  EXPECT_EQ(path, Text(L"报告.txt"));
}

TEST_F(Dialogs, AMultipleSelectionIsAppended) {
  Write(L"a.txt");
  Write(L"b.txt");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(Text());
  Answer(IDOK, [](HWND dialog) {
    for (const int name_box : {edt1, cmb13}) {
      ::SetDlgItemTextW(dialog, name_box, LR"("b.txt" "a.txt")");
    }
  });
  Texts paths = {L"kept"}, names;
  EXPECT_EQ(PopFileChooseDlgForMutiSel(kNoOwner, {{L"Text", {L"*.txt"}}}, paths, names), 1);
  std::filesystem::current_path(before);
  EXPECT_EQ(paths, (Texts{L"kept", Text(L"b.txt"), Text(L"a.txt")}));
  EXPECT_EQ(names, (Texts{L"b.txt", L"a.txt"}));
}

TEST_F(Dialogs, ADefaultNameThatDoesNotFitIsLeftOut) {
  const qxtest::ImportHook accept(
      "GetOpenFileNameW", +[](OPENFILENAMEW*) -> BOOL { return TRUE; });
  const std::vector<FilterInfo> no_filters;
  for (const size_t length : {MAX_PATH - 1, MAX_PATH}) {
    const std::wstring name(length, L'n');
    std::wstring path = L"old";
    EXPECT_EQ(PopFileChooseDlg(kNoOwner, name, no_filters, path, 0, false, L""), length < MAX_PATH);
    EXPECT_EQ(path, length < MAX_PATH ? name : L"");
  }
}

TEST_F(Dialogs, AFolderIsGivenOnlyIfOneWithAPathWasChosen) {
  std::wstring folder;
  Answer(IDOK, [&](HWND dialog) {
    ::SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(L"C:\\windows"));
  });
  EXPECT_EQ(PopPathChooseDlg(kNoOwner, folder), 1);

  Answer(IDCANCEL);
  EXPECT_EQ(PopPathChooseDlg(kNoOwner, folder), 0);

  const qxtest::ImportHook choose_the_computer(
      "SHBrowseForFolderW", +[](BROWSEINFOW*) {
        ITEMIDLIST* item = nullptr;
        EXPECT_EQ(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &item), S_OK);
        return item;
      });
  EXPECT_EQ(PopPathChooseDlg(kNoOwner, folder), 0);
  EXPECT_EQ(folder, L"C:\\windows");
}

}  // namespace
}  // namespace fw::Dlg_utils
