#include "qxutil/files/file_util_proxy.h"

#include <memory>
#include <string>
#include <utility>

#include "files/platform_file_io.h"
#include "qxutil/base/bind.h"
#include "qxutil/base/logging.h"
#include "qxutil/files/file_util.h"

// FROM_HERE with the operation's full name, by which task observers and dumps know it.
#define FROM_OPERATION(name)                                                       \
  ::qx::tracked_objects::Location("qx::FileUtilProxy::" #name, __FILE__, __LINE__, \
                                  ::qx::tracked_objects::GetProgramCounter())

namespace qx {
namespace {

using tracked_objects::Location;

PlatformFileError StatusOf(bool succeeded) {
  return succeeded ? PLATFORM_FILE_OK : PLATFORM_FILE_ERROR_FAILED;
}

bool IsGiven(const internal::CallbackBase& callback) {
  DCHECK(!callback.is_null());
  return !callback.is_null();
}

// Runs `work(state)` on the runner and then `reply(state)` here, where the state is also destroyed.
template <class State, class Work, class Reply>
bool Relay(TaskRunner* runner, const Location& from_here, std::unique_ptr<State> state, Work work,
           Reply reply) {
  const Closure task = Bind(std::move(work), Unretained(state.get()));
  return runner->PostTaskAndReply(from_here, task, Bind(std::move(reply), Owned(state.release())));
}

// For work that succeeds or fails, and a callback that must be told.
template <class Work>
bool RelayStatus(TaskRunner* runner, const Location& from_here, Work work,
                 const FileUtilProxy::StatusCallback& callback) {
  return IsGiven(callback) &&
         FileUtilProxy::RelayFileTask(runner, from_here, Bind([work] { return StatusOf(work()); }),
                                      callback);
}

// `query` fills a PlatformFileInfo and returns the outcome.
template <class Query>
bool RelayFileInfo(TaskRunner* runner, const Location& from_here, Query query,
                   const FileUtilProxy::GetFileInfoCallback& callback) {
  struct Answer {
    PlatformFileError error;
    PlatformFileInfo info;
  };
  return Relay(
      runner, from_here, std::make_unique<Answer>(),
      [query](Answer* answer) { answer->error = query(&answer->info); },
      [callback](Answer* answer) {
        if (!callback.is_null()) callback.Run(answer->error, answer->info);
      });
}

// A file on its way to a callback. If that does not take it, the runner is asked to close it.
struct OpenedFile {
  OpenedFile(TaskRunner* runner, const FileUtilProxy::CloseTask& close_task)
      : runner(runner), close_task(close_task) {}
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  ~OpenedFile() {
    if (file == INVALID_HANDLE_VALUE) return;
    runner->PostTask(FROM_HERE, Bind(IgnoreResult(close_task), file));
  }

  const scoped_refptr<TaskRunner> runner;
  const FileUtilProxy::CloseTask close_task;
  PlatformFile file = INVALID_HANDLE_VALUE;
  PlatformFileError error = PLATFORM_FILE_OK;
  bool created = false;
  FilePath path;
};

struct Transfer {
  std::string bytes;
  int count = 0;
};

PlatformFileError OpenStep(const FilePath& path, int flags, PlatformFile* file, bool* created) {
  if (!file_util::DirectoryExists(path.DirName())) return PLATFORM_FILE_ERROR_NOT_FOUND;
  PlatformFileError error = PLATFORM_FILE_OK;
  *file = CreatePlatformFile(path, flags, created, &error);
  return error;
}

PlatformFileError CloseStep(PlatformFile file) { return StatusOf(ClosePlatformFile(file)); }

PlatformFileError DeleteStep(const FilePath& path, bool recursive) {
  if (!file_util::PathExists(path)) return PLATFORM_FILE_ERROR_NOT_FOUND;
  if (file_util::Delete(path, recursive)) return PLATFORM_FILE_OK;
  return !recursive && !file_util::IsDirectoryEmpty(path) ? PLATFORM_FILE_ERROR_NOT_EMPTY
                                                          : PLATFORM_FILE_ERROR_FAILED;
}

}  // namespace

bool FileUtilProxy::CreateOrOpen(TaskRunner* runner, const FilePath& path, int flags,
                                 const CreateOrOpenCallback& callback) {
  return RelayCreateOrOpen(runner, Bind(&OpenStep, path, flags), Bind(&CloseStep), callback);
}

bool FileUtilProxy::CreateTemporary(TaskRunner* runner, int additional_flags,
                                    const CreateTemporaryCallback& callback) {
  if (!IsGiven(callback)) return false;
  const int flags = PLATFORM_FILE_WRITE | PLATFORM_FILE_TEMPORARY | PLATFORM_FILE_CREATE_ALWAYS |
                    additional_flags;
  return Relay(
      runner, FROM_OPERATION(CreateTemporary),
      std::make_unique<OpenedFile>(runner, Bind(&CloseStep)),
      [flags](OpenedFile* opened) {
        // After a failure the path is the temporary folder's, and the error is that of opening it.
        // Unless a folder is there, that would succeed and put an empty file in its place.
        if (!file_util::CreateTemporaryFile(&opened->path) &&
            !file_util::DirectoryExists(opened->path)) {
          opened->error = PLATFORM_FILE_ERROR_FAILED;
          return;
        }
        opened->file = CreatePlatformFile(opened->path, flags, nullptr, &opened->error);
      },
      [callback](OpenedFile* opened) {
        callback.Run(opened->error, PassPlatformFile(&opened->file), opened->path);
      });
}

bool FileUtilProxy::Close(TaskRunner* runner, PlatformFile file, const StatusCallback& callback) {
  return RelayClose(runner, Bind(&CloseStep), file, callback);
}

bool FileUtilProxy::Delete(TaskRunner* runner, const FilePath& path, bool recursive,
                           const StatusCallback& callback) {
  return RelayFileTask(runner, FROM_OPERATION(Delete), Bind(&DeleteStep, path, recursive),
                       callback);
}

bool FileUtilProxy::RecursiveDelete(TaskRunner* runner, const FilePath& path,
                                    const StatusCallback& callback) {
  return RelayFileTask(runner, FROM_OPERATION(RecursiveDelete),
                       Bind(&DeleteStep, path, /*recursive=*/true), callback);
}

bool FileUtilProxy::GetFileInfo(TaskRunner* runner, const FilePath& path,
                                const GetFileInfoCallback& callback) {
  const auto query = [path](PlatformFileInfo* info) {
    return file_util::PathExists(path) ? StatusOf(file_util::GetFileInfo(path, info))
                                       : PLATFORM_FILE_ERROR_NOT_FOUND;
  };
  return RelayFileInfo(runner, FROM_OPERATION(GetFileInfo), query, callback);
}

bool FileUtilProxy::GetFileInfoFromPlatformFile(TaskRunner* runner, PlatformFile file,
                                                const GetFileInfoCallback& callback) {
  return RelayFileInfo(
      runner, FROM_OPERATION(GetFileInfoFromPlatformFile),
      [file](PlatformFileInfo* info) { return StatusOf(GetPlatformFileInfo(file, info)); },
      callback);
}

bool FileUtilProxy::Read(TaskRunner* runner, PlatformFile file, int64_t offset, int size,
                         const ReadCallback& callback) {
  if (size < 0) return false;
  return Relay(
      runner, FROM_OPERATION(Read), std::make_unique<Transfer>(std::string(size, '\0')),
      [=](Transfer* read) {
        read->count = ReadPlatformFile(file, offset, read->bytes.data(), size);
      },
      [callback](Transfer* read) {
        if (callback.is_null()) return;
        callback.Run(StatusOf(read->count >= 0), read->bytes.data(), read->count);
      });
}

bool FileUtilProxy::Write(TaskRunner* runner, PlatformFile file, int64_t offset, const char* data,
                          int size, const WriteCallback& callback) {
  if (!data || size < 1) return false;
  return Relay(
      runner, FROM_OPERATION(Write), std::make_unique<Transfer>(std::string(data, size)),
      [=](Transfer* write) {
        write->count = WritePlatformFile(file, offset, write->bytes.data(), size);
      },
      [callback](Transfer* write) {
        if (!callback.is_null()) callback.Run(StatusOf(write->count >= 0), write->count);
      });
}

bool FileUtilProxy::Touch(TaskRunner* runner, const FilePath& path, const Time& last_accessed,
                          const Time& last_modified, const StatusCallback& callback) {
  return RelayStatus(
      runner, FROM_OPERATION(Touch),
      [=] { return file_util::TouchFile(path, last_accessed, last_modified); }, callback);
}

bool FileUtilProxy::Touch(TaskRunner* runner, PlatformFile file, const Time& last_accessed,
                          const Time& last_modified, const StatusCallback& callback) {
  return RelayStatus(
      runner, FROM_OPERATION(Touch),
      [=] { return TouchPlatformFile(file, last_accessed, last_modified); }, callback);
}

bool FileUtilProxy::Truncate(TaskRunner* runner, PlatformFile file, int64_t length,
                             const StatusCallback& callback) {
  return RelayStatus(
      runner, FROM_OPERATION(Truncate), [=] { return TruncatePlatformFile(file, length); },
      callback);
}

bool FileUtilProxy::Flush(TaskRunner* runner, PlatformFile file, const StatusCallback& callback) {
  return RelayStatus(
      runner, FROM_OPERATION(Flush), [=] { return FlushPlatformFile(file); }, callback);
}

bool FileUtilProxy::RelayFileTask(TaskRunner* runner, const Location& from_here,
                                  const FileTask& task, const StatusCallback& callback) {
  if (task.is_null()) return false;
  return Relay(
      runner, from_here, std::make_unique<PlatformFileError>(),
      [task](PlatformFileError* result) { *result = task.Run(); },
      [callback](PlatformFileError* result) {
        if (!callback.is_null()) callback.Run(*result);
      });
}

bool FileUtilProxy::RelayCreateOrOpen(TaskRunner* runner, const CreateOrOpenTask& open_task,
                                      const CloseTask& close_task,
                                      const CreateOrOpenCallback& callback) {
  if (open_task.is_null() || close_task.is_null() || !IsGiven(callback)) return false;
  return Relay(
      runner, FROM_OPERATION(RelayCreateOrOpen), std::make_unique<OpenedFile>(runner, close_task),
      [open_task](OpenedFile* opened) {
        opened->error = open_task.Run(&opened->file, &opened->created);
      },
      [callback](OpenedFile* opened) {
        callback.Run(opened->error, PassPlatformFile(&opened->file), opened->created);
      });
}

bool FileUtilProxy::RelayClose(TaskRunner* runner, const CloseTask& close_task, PlatformFile file,
                               const StatusCallback& callback) {
  return !close_task.is_null() &&
         RelayFileTask(runner, FROM_OPERATION(RelayClose), Bind(close_task, file), callback);
}

}  // namespace qx
