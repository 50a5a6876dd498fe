#include "qxutil/files/file_path_watcher.h"

#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "file_fixture.h"
#include "qxutil/base/at_exit.h"
#include "qxutil/base/bind.h"
#include "qxutil/threading/message_loop.h"
#include "qxutil/threading/run_loop.h"
#include "support/import_hook.h"

namespace qx::files {
namespace {

class PathWatcher : public FilesTest {
 protected:
  // `on_report_` runs for each report, and `callback_alive_` lasts as long as the callback.
  bool Watch(const FilePath& target) {
    const auto token = std::make_shared<int>();
    callback_alive_ = token;
    return watcher_->Watch(target, Bind([this, target, token](const FilePath& path, bool error) {
                             EXPECT_EQ(path, target);
                             EXPECT_FALSE(error);
                             if (on_report_) on_report_();
                           }));
  }

  // Makes the change and runs the loop until a report comes. One change can give several, so those
  // of earlier changes are taken first.
  void ExpectReportOf(const std::function<void()>& change) {
    Settle();
    RunLoop run_loop;
    on_report_ = [&] { run_loop.Quit(); };
    change();
    run_loop.Run();
    on_report_ = nullptr;
  }

  // Waits for a change elsewhere, which the system reports after those made before.
  void Settle() {
    const std::wstring marker = L"markers\\" + std::to_wstring(++markers_);
    RunLoop run_loop;
    FilePathWatcher watcher;
    ASSERT_TRUE(watcher.Watch(Path(marker), Bind([&](const FilePath&, bool) { run_loop.Quit(); })));
    Write(marker);
    run_loop.Run();
    RunLoop().RunUntilIdle();
  }

  ShadowingAtExitManager at_exit_;
  std::optional<MessageLoop> loop_{std::in_place};
  std::unique_ptr<FilePathWatcher> watcher_ = std::make_unique<FilePathWatcher>();
  std::function<void()> on_report_;
  std::weak_ptr<int> callback_alive_;
  int markers_ = 0;
};

TEST_F(PathWatcher, ReportsCreationWritingAndDeletion) {
  WriteTree(L"目录", {});
  ASSERT_TRUE(Watch(Path(L"目录\\한")));
  ExpectReportOf([&] { Write(L"目录\\한"); });
  ExpectReportOf([&] { Write(L"目录\\한", "text"); });
  ExpectReportOf([&] { ::DeleteFileW(Text(L"目录\\한").c_str()); });
  ExpectReportOf([&] { Write(L"目录\\한"); });
}

TEST_F(PathWatcher, FollowsParentsThatAreMadeLater) {
  ASSERT_TRUE(Watch(Path(L"a\\b\\c\\file")));
  on_report_ = [] { ADD_FAILURE() << "the file does not exist yet"; };
  WriteTree(L"a", {});
  Settle();
  WriteTree(L"a\\b\\c", {});
  ExpectReportOf([&] { Write(L"a\\b\\c\\file"); });
  ExpectReportOf([&] { ::DeleteFileW(Text(L"a\\b\\c\\file").c_str()); });
}

TEST_F(PathWatcher, ReportsChangesInsideAWatchedFolder) {
  Write(L"folder\\file");
  ASSERT_TRUE(Watch(Path(L"folder")));
  ExpectReportOf([&] { Write(L"folder\\file", "text"); });
}

TEST_F(PathWatcher, MayBeDestroyedByItsOwnCallback) {
  ASSERT_TRUE(Watch(Path(L"file")));
  RunLoop run_loop;
  on_report_ = [&] {
    watcher_.reset();
    EXPECT_FALSE(callback_alive_.expired());
    run_loop.Quit();
  };
  Write(L"file");
  run_loop.Run();
  EXPECT_TRUE(callback_alive_.expired());
}

TEST_F(PathWatcher, DestructionOnAnotherThreadCancelsOnThisOne) {
  ASSERT_TRUE(Watch(Path(L"file")));
  std::thread([&] { watcher_.reset(); }).join();
  EXPECT_FALSE(callback_alive_.expired());
  RunLoop().RunUntilIdle();
  EXPECT_TRUE(callback_alive_.expired());
}

TEST_F(PathWatcher, EndsWithItsLoop) {
  ASSERT_TRUE(Watch(Path(L"file")));
  loop_.reset();
  EXPECT_TRUE(callback_alive_.expired());
}

TEST_F(PathWatcher, SurvivesALoopThatDropsThePostedCancellation) {
  ASSERT_TRUE(Watch(Path(L"file")));
  std::thread([&] { watcher_.reset(); }).join();
  loop_.reset();
  EXPECT_TRUE(callback_alive_.expired());
}

TEST_F(PathWatcher, ReportsAnErrorWhenItCannotGoOn) {
  RunLoop run_loop;
  ASSERT_TRUE(watcher_->Watch(Path(L"file"), Bind([&](const FilePath&, bool error) {
                                EXPECT_TRUE(error);
                                run_loop.Quit();
                              })));
  const qxtest::ImportHook refusal(
      "FindFirstChangeNotificationW", +[](LPCWSTR, BOOL, DWORD) {
        ::SetLastError(ERROR_NOT_READY);
        return INVALID_HANDLE_VALUE;
      });
  Write(L"file");
  run_loop.Run();
}

// No test maps B:, while the mapped roots of a test that runs beside this one may take Q:.
TEST_F(PathWatcher, FailsOnAMissingDrive) { EXPECT_FALSE(Watch(FilePath(L"B:\\a\\file"))); }

}  // namespace
}  // namespace qx::files
