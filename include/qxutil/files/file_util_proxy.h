#pragma once

#include <cstdint>

#include "qxutil/base/callback.h"
#include "qxutil/base/export.h"
#include "qxutil/base/location.h"
#include "qxutil/base/time.h"
#include "qxutil/files/file_path.h"
#include "qxutil/files/platform_file.h"
#include "qxutil/threading/task_runner.h"

namespace qx {

/// Has file work done by `runner`, and then runs the callback on the calling thread, whose message
/// loop must run until then.
///
/// The result only says whether the work was posted: after false no callback comes, and a failure
/// of the work reaches the callback. A file that is passed in must stay open until the callback.
/// What a callback receives by pointer or reference is valid only while it runs. A callback may be
/// null unless the function says otherwise; a null task is refused.
class QX_API FileUtilProxy {
 public:
  using StatusCallback = Callback<void(PlatformFileError)>;
  using CreateOrOpenCallback = Callback<void(PlatformFileError, PassPlatformFile, bool created)>;
  using CreateTemporaryCallback =
      Callback<void(PlatformFileError, PassPlatformFile, const FilePath&)>;
  using GetFileInfoCallback = Callback<void(PlatformFileError, const PlatformFileInfo&)>;
  using ReadCallback = Callback<void(PlatformFileError, const char* data, int count)>;
  using WriteCallback = Callback<void(PlatformFileError, int count)>;

  using FileTask = Callback<PlatformFileError()>;
  using CreateOrOpenTask = Callback<PlatformFileError(PlatformFile* file, bool* created)>;
  using CloseTask = Callback<PlatformFileError(PlatformFile)>;

  FileUtilProxy() = delete;

  /// Opens a file as the PlatformFileFlags say; NOT_FOUND also if its folder is missing. The
  /// callback must not be null. If it does not take the file, `runner` closes it.
  static bool CreateOrOpen(TaskRunner* runner, const FilePath& path, int flags,
                           const CreateOrOpenCallback& callback);

  /// The same for a new file in the temporary folder, opened for writing and with any further
  /// flags, such as PLATFORM_FILE_READ. The caller deletes it.
  static bool CreateTemporary(TaskRunner* runner, int additional_flags,
                              const CreateTemporaryCallback& callback);

  static bool Close(TaskRunner* runner, PlatformFile file, const StatusCallback& callback);

  /// file_util::Delete(), except that a missing path is NOT_FOUND. A folder with contents is
  /// NOT_EMPTY unless `recursive`.
  static bool Delete(TaskRunner* runner, const FilePath& path, bool recursive,
                     const StatusCallback& callback);
  static bool RecursiveDelete(TaskRunner* runner, const FilePath& path,
                              const StatusCallback& callback);

  /// A missing path is NOT_FOUND.
  static bool GetFileInfo(TaskRunner* runner, const FilePath& path,
                          const GetFileInfoCallback& callback);
  static bool GetFileInfoFromPlatformFile(TaskRunner* runner, PlatformFile file,
                                          const GetFileInfoCallback& callback);

  /// Reads up to `size` bytes at `offset`. The count is 0 from the end of the file on, and -1 on
  /// failure. A negative size is refused.
  static bool Read(TaskRunner* runner, PlatformFile file, int64_t offset, int size,
                   const ReadCallback& callback);

  /// Writes a copy of `data`, made at once, at `offset`. The count is -1 on failure. Null data and
  /// a size below 1 are refused.
  static bool Write(TaskRunner* runner, PlatformFile file, int64_t offset, const char* data,
                    int size, const WriteCallback& callback);

  /// Sets a file's times. The callback must not be null.
  static bool Touch(TaskRunner* runner, const FilePath& path, const Time& last_accessed,
                    const Time& last_modified, const StatusCallback& callback);
  static bool Touch(TaskRunner* runner, PlatformFile file, const Time& last_accessed,
                    const Time& last_modified, const StatusCallback& callback);

  /// Cuts or extends the file, leaving its position as it was. The callback must not be null.
  static bool Truncate(TaskRunner* runner, PlatformFile file, int64_t length,
                       const StatusCallback& callback);

  /// Has the system write the file to its disk. The callback must not be null.
  static bool Flush(TaskRunner* runner, PlatformFile file, const StatusCallback& callback);

  /// Runs the caller's own work, and passes its result to the callback.
  static bool RelayFileTask(TaskRunner* runner, const tracked_objects::Location& from_here,
                            const FileTask& task, const StatusCallback& callback);

  /// CreateOrOpen() and Close() with the caller's own ways to open and to close.
  static bool RelayCreateOrOpen(TaskRunner* runner, const CreateOrOpenTask& open_task,
                                const CloseTask& close_task, const CreateOrOpenCallback& callback);
  static bool RelayClose(TaskRunner* runner, const CloseTask& close_task, PlatformFile file,
                         const StatusCallback& callback);
};

}  // namespace qx
