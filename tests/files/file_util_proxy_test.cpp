#include "qxutil/files/file_util_proxy.h"

#include "file_fixture.h"
#include "qxutil/base/at_exit.h"
#include "qxutil/base/bind.h"
#include "qxutil/threading/message_loop.h"
#include "qxutil/threading/run_loop.h"
#include "qxutil/threading/thread.h"
#include "support/import_hook.h"

namespace qx {
namespace {

constexpr int kReadWrite = PLATFORM_FILE_READ | PLATFORM_FILE_WRITE;

class FileProxy : public FilesTest {
 protected:
  FileProxy() {
    file_thread_.Start();
    runner_ = file_thread_.message_loop_proxy();
  }

  // Calls `operation` with the arguments and a callback, and waits for that to call `reply`.
  template <class Operation, class Reply, class... Arguments>
  void Await(Operation operation, Reply reply, const Arguments&... arguments) {
    ASSERT_TRUE(operation(runner_.get(), arguments..., Bind(reply)));
    Drain();
  }

  // Returns once all posted work has run and been answered.
  void Drain() {
    RunLoop run_loop;
    runner_->PostTaskAndReply(FROM_HERE, Bind([] {}), run_loop.QuitClosure());
    run_loop.Run();
  }

  template <class Operation, class... Arguments>
  int Status(Operation operation, const Arguments&... arguments) {
    int status = kNoReply;
    Await(
        operation, [&](PlatformFileError error) { status = error; }, arguments...);
    return status;
  }

  // Leaves the file in `file_`.
  int Open(const std::wstring& name, int flags) {
    file_.Close();
    int status = kNoReply;
    const auto reply = [&](PlatformFileError error, PassPlatformFile file, bool created) {
      status = error;
      file_.Set(file.TakeFile());
      created_ = created;
    };
    Await(FileUtilProxy::CreateOrOpen, reply, Path(name), flags);
    return status;
  }

  std::string ReadAt(int64_t offset, int size) {
    std::string bytes = "no reply";
    const auto reply = [&](PlatformFileError error, const char* data, int count) {
      bytes = error == PLATFORM_FILE_OK ? std::string(data, count) : "failed";
    };
    Await(FileUtilProxy::Read, reply, file_.Get(), offset, size);
    return bytes;
  }

  static constexpr int kNoReply = 1;

  ShadowingAtExitManager at_exit_;
  MessageLoop loop_;
  Thread file_thread_{"files"};
  scoped_refptr<TaskRunner> runner_;
  ScopedKernelHandle file_;
  bool created_ = false;
};

TEST_F(FileProxy, OpensAsTheFlagsSay) {
  const struct {
    const wchar_t* name;
    int flags;
    PlatformFileError error;
    bool created;
    const char* old_after;
  } kCases[] = {
      {L"old", PLATFORM_FILE_OPEN_EXISTING, PLATFORM_FILE_OK, false, "bytes"},
      {L"new", PLATFORM_FILE_OPEN_EXISTING, PLATFORM_FILE_ERROR_NOT_FOUND, false, "bytes"},
      {L"old", PLATFORM_FILE_CREATE_NEW, PLATFORM_FILE_ERROR_EXISTS, false, "bytes"},
      {L"new", PLATFORM_FILE_CREATE_NEW, PLATFORM_FILE_OK, true, "bytes"},
      {L"old", PLATFORM_FILE_OPEN_ALWAYS, PLATFORM_FILE_OK, false, "bytes"},
      {L"new", PLATFORM_FILE_OPEN_ALWAYS, PLATFORM_FILE_OK, true, "bytes"},
      {L"old", PLATFORM_FILE_CREATE_ALWAYS, PLATFORM_FILE_OK, true, ""},
      {L"old", PLATFORM_FILE_TRUNCATE_EXISTING, PLATFORM_FILE_OK, false, ""},
      {L"old", 0, PLATFORM_FILE_ERROR_FAILED, false, "bytes"},
      {L"no\\new", PLATFORM_FILE_CREATE_NEW, PLATFORM_FILE_ERROR_NOT_FOUND, false, "bytes"},
      {L"", PLATFORM_FILE_OPEN_EXISTING, PLATFORM_FILE_ERROR_ACCESS_DENIED, false, "bytes"},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(&row - kCases);
    Write(L"old", "bytes");
    ::DeleteFileW(Text(L"new").c_str());
    EXPECT_EQ(Open(row.name, row.flags | kReadWrite), row.error);
    EXPECT_EQ(file_.IsValid(), row.error == PLATFORM_FILE_OK);
    EXPECT_EQ(created_, row.created);
    file_.Close();
    EXPECT_EQ(Read(L"old"), row.old_after);
  }

  constexpr int kToWrite = PLATFORM_FILE_OPEN_EXISTING | PLATFORM_FILE_WRITE;
  ASSERT_EQ(Open(L"old", kToWrite | PLATFORM_FILE_NO_SHARE_WRITE), PLATFORM_FILE_OK);
  const ScopedKernelHandle first = std::move(file_);
  EXPECT_EQ(Open(L"old", kToWrite), PLATFORM_FILE_ERROR_SHARING_VIOLATION);
  EXPECT_EQ(Open(L"old", PLATFORM_FILE_OPEN_EXISTING | PLATFORM_FILE_READ), PLATFORM_FILE_OK);
}

TEST_F(FileProxy, ReadsAndWritesAtOffsetsAlsoWhenOverlapped) {
  for (const int mode : {0, int{PLATFORM_FILE_OVERLAPPED}}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(Open(L"文件", PLATFORM_FILE_CREATE_ALWAYS | kReadWrite | mode), PLATFORM_FILE_OK);
    int written = 0;
    Await(
        FileUtilProxy::Write, [&](PlatformFileError, int count) { written = count; }, file_.Get(),
        2, "abcd", 4);
    EXPECT_EQ(written, 4);
    EXPECT_EQ(Status(FileUtilProxy::Flush, file_.Get()), PLATFORM_FILE_OK);
    EXPECT_EQ(ReadAt(1, 100), std::string("\0abcd", 5));
    EXPECT_EQ(ReadAt(6, 100), "");
    EXPECT_EQ(ReadAt(int64_t{1} << 32, 100), "");
    EXPECT_EQ(ReadAt(0, 0), "");

    EXPECT_EQ(Status(FileUtilProxy::Truncate, file_.Get(), 3), PLATFORM_FILE_OK);
    EXPECT_EQ(Status(FileUtilProxy::Truncate, file_.Get(), 4), PLATFORM_FILE_OK);
    EXPECT_EQ(Status(FileUtilProxy::Close, file_.Detach()), PLATFORM_FILE_OK);
    EXPECT_EQ(Read(L"文件"), std::string("\0\0a\0", 4));
  }
}

TEST_F(FileProxy, RefusesBadRequestsAndReportsABadFile) {
  EXPECT_FALSE(FileUtilProxy::Read(runner_.get(), file_.Get(), 0, -1, {}));
  EXPECT_FALSE(FileUtilProxy::Write(runner_.get(), file_.Get(), 0, "a", 0, {}));
  EXPECT_FALSE(FileUtilProxy::Write(runner_.get(), file_.Get(), 0, nullptr, 1, {}));
  EXPECT_FALSE(FileUtilProxy::CreateOrOpen(runner_.get(), Path(L"a"), 0, {}));

  EXPECT_EQ(ReadAt(0, 1), "failed");
  EXPECT_EQ(Status(FileUtilProxy::Flush, INVALID_HANDLE_VALUE), PLATFORM_FILE_ERROR_FAILED);
  EXPECT_EQ(Status(FileUtilProxy::Close, INVALID_HANDLE_VALUE), PLATFORM_FILE_ERROR_FAILED);

  file_thread_.Stop();
  EXPECT_FALSE(FileUtilProxy::Delete(runner_.get(), Path(L"a"), false, {}));
}

TEST_F(FileProxy, TouchesAndDescribesFiles) {
  const Time accessed = Time::FromTimeT(1'000'000'000);
  const Time modified = Time::FromTimeT(1'200'000'000);
  const auto touch = [](const auto&... arguments) { return FileUtilProxy::Touch(arguments...); };
  PlatformFileError status;
  PlatformFileInfo info;
  const auto keep = [&](PlatformFileError error, const PlatformFileInfo& answer) {
    status = error;
    info = answer;
  };

  Write(L"file", "abc");
  EXPECT_EQ(Status(touch, Path(L"file"), modified, accessed), PLATFORM_FILE_OK);
  Await(FileUtilProxy::GetFileInfo, keep, Path(L"file"));
  EXPECT_EQ(info.last_modified, accessed);

  Open(L"file", PLATFORM_FILE_OPEN_EXISTING | PLATFORM_FILE_WRITE_ATTRIBUTES);
  EXPECT_EQ(Status(touch, file_.Get(), accessed, modified), PLATFORM_FILE_OK);
  Await(FileUtilProxy::GetFileInfoFromPlatformFile, keep, file_.Get());
  EXPECT_EQ(info.last_modified, modified);
  EXPECT_EQ(info.size, 3);

  Await(FileUtilProxy::GetFileInfo, keep, Path(L"missing"));
  EXPECT_EQ(status, PLATFORM_FILE_ERROR_NOT_FOUND);
  EXPECT_EQ(info.size, 0);
}

TEST_F(FileProxy, DeleteSaysWhyNot) {
  Write(L"folder\\file");
  EXPECT_EQ(Status(FileUtilProxy::Delete, Path(L"folder"), false), PLATFORM_FILE_ERROR_NOT_EMPTY);
  EXPECT_EQ(Status(FileUtilProxy::RecursiveDelete, Path(L"folder")), PLATFORM_FILE_OK);
  EXPECT_EQ(Status(FileUtilProxy::Delete, Path(L"folder"), true), PLATFORM_FILE_ERROR_NOT_FOUND);
}

TEST_F(FileProxy, AnUntakenTemporaryFileIsClosed) {
  FilePath path;
  const auto reply = [&](PlatformFileError error, PassPlatformFile, const FilePath& created) {
    EXPECT_EQ(error, PLATFORM_FILE_OK);
    path = created;
  };
  Await(FileUtilProxy::CreateTemporary, reply, PLATFORM_FILE_READ);
  Drain();
  EXPECT_TRUE(::DeleteFileW(path.value().c_str()));
}

TEST_F(FileProxy, WithoutATemporaryFileItReportsTheFolderAndMakesNothing) {
  const qxtest::ImportHook refusal(
      "GetTempFileNameW", +[](LPCWSTR, LPCWSTR, UINT, LPWSTR) -> UINT { return 0; });
  WriteTree(L"folder", {});
  for (const auto& row : {std::pair(L"folder", PLATFORM_FILE_ERROR_ACCESS_DENIED),
                          std::pair(L"missing", PLATFORM_FILE_ERROR_FAILED)}) {
    ::SetEnvironmentVariableW(L"TMP", Text(row.first).c_str());
    int status = kNoReply;
    const auto reply = [&](PlatformFileError error, PassPlatformFile, const FilePath& path) {
      status = error;
      EXPECT_EQ(path, Path(row.first));
    };
    Await(FileUtilProxy::CreateTemporary, reply, 0);
    EXPECT_EQ(status, row.second) << row.first;
  }
  EXPECT_EQ(ReadTree(), (Tree{{L"folder\\", ""}}));
}

TEST_F(FileProxy, OpensAndClosesOnTheRunnerAndRepliesHere) {
  const DWORD caller = ::GetCurrentThreadId();
  std::string steps;
  const auto note = [&](const char* step) {
    steps += step + std::string(::GetCurrentThreadId() == caller ? " here, " : " there, ");
    return PLATFORM_FILE_OK;
  };
  const auto open = [&](PlatformFile* file, bool*) {
    *file = &steps;
    return note("open");
  };
  const auto close = [&](PlatformFile file) { return note(file == &steps ? "close" : "other"); };
  Await(
      FileUtilProxy::RelayCreateOrOpen,
      [&](PlatformFileError, PassPlatformFile, bool) { note("reply"); }, Bind(open), Bind(close));
  Drain();
  EXPECT_EQ(steps, "open there, reply here, close there, ");
}

}  // namespace
}  // namespace qx
