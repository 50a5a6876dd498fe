#include "qxutil/files/file_path_watcher.h"

#include <utility>
#include <vector>

#include "qxutil/base/bind.h"
#include "qxutil/base/lock.h"
#include "qxutil/base/logging.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/files/file_util.h"
#include "qxutil/threading/message_loop.h"
#include "qxutil/threading/object_watcher.h"

namespace qx::files {
namespace {

using ScopedChangeHandle = ScopedResource<HANDLE, ::FindCloseChangeNotification>;

constexpr DWORD kChangesOfInterest = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                     FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE |
                                     FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SECURITY;

// Leaves `handle` empty if no folder is there to be watched. False for any other failure.
bool OpenChangeHandle(const FilePath& folder, ScopedChangeHandle& handle) {
  handle.Set(::FindFirstChangeNotificationW(folder.value().c_str(), /*bWatchSubtree=*/FALSE,
                                            kChangesOfInterest));
  if (handle) {
    // The system also hands out watches on folders that are about to vanish. They never signal.
    if (!file_util::DirectoryExists(folder)) handle.Close();
    return true;
  }
  // Access is denied to an entry that has been deleted but is still open.
  const DWORD error = ::GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_DIRECTORY;
}

// A watch on `target` if it is a folder, or else on its nearest existing parent. Empty on failure.
ScopedChangeHandle WatchNearestFolder(const FilePath& target) {
  ScopedChangeHandle handle;
  std::vector<FilePath> missing;
  for (FilePath folder = target;; folder = folder.DirName()) {
    if (!OpenChangeHandle(folder, handle)) return {};
    if (handle) break;
    if (folder.DirName() == folder) return {};
    missing.push_back(folder);
  }

  // Folders made before that watch began would never be reported.
  for (; !missing.empty(); missing.pop_back()) {
    ScopedChangeHandle nearer;
    if (!OpenChangeHandle(missing.back(), nearer)) return {};
    if (!nearer) break;
    handle = std::move(nearer);
  }
  return handle;
}

class FilePathWatcherDelegate final : public FilePathWatcher::Delegate {
 public:
  explicit FilePathWatcherDelegate(const FilePathWatcher::ChangeCallback& callback)
      : callback_(callback) {}

  void OnPathChanged(const FilePath& path) override { callback_.Run(path, /*error=*/false); }
  void OnPathError(const FilePath& path) override { callback_.Run(path, /*error=*/true); }

 private:
  const FilePathWatcher::ChangeCallback callback_;
};

class FilePathWatcherImpl final : public FilePathWatcher::PlatformDelegate,
                                  public win::ObjectWatcher::Delegate,
                                  public MessageLoop::DestructionObserver {
 public:
  bool Watch(const FilePath& path, FilePathWatcher::Delegate* delegate) override;
  void Cancel() override;

 private:
  using DelegateRef = scoped_refptr<FilePathWatcher::Delegate>;

  void CancelOnOwnThread() override;
  void OnSignaled(HANDLE object) override;
  void WillDestroyCurrentMessageLoop() override { CancelOnOwnThread(); }

  DelegateRef ExchangeDelegate(DelegateRef delegate);
  bool HasDelegate();

  Lock delegate_lock_;  // Only the watching thread writes `delegate_`, but Cancel() reads it.
  DelegateRef delegate_;

  // Held while the loop knows this object: a dying loop drops a posted cancellation unrun.
  scoped_refptr<FilePathWatcherImpl> self_;

  FilePath target_;
  bool target_existed_ = false;
  ScopedChangeHandle handle_;
  win::ObjectWatcher object_watcher_;
};

bool FilePathWatcherImpl::Watch(const FilePath& path, FilePathWatcher::Delegate* delegate) {
  DelegateRef reference = delegate;
  DCHECK(target_.value().empty());
  if (message_loop_ || !delegate || !MessageLoop::current()) return false;

  message_loop_ = MessageLoopProxy::current();
  target_ = path;
  self_ = this;
  MessageLoop::current()->AddDestructionObserver(this);
  ExchangeDelegate(std::move(reference));

  handle_ = WatchNearestFolder(target_);
  target_existed_ = file_util::PathExists(target_);
  return handle_ && object_watcher_.Watch(handle_.Get(), this);
}

void FilePathWatcherImpl::OnSignaled(HANDLE object) {
  DCHECK_AS(object == handle_.Get(), "object == handle_");
  // The delegate may destroy the watcher, which lets go of both.
  const scoped_refptr<FilePathWatcherImpl> self = this;
  const DelegateRef delegate = delegate_;

  // Closed first, since a deleted folder lingers for as long as it is watched.
  handle_.Close();
  handle_ = WatchNearestFolder(target_);
  if (!handle_) {
    delegate->OnPathError(target_);
    return;
  }

  // Comparing modification times would miss changes of attributes, and writes within one tick.
  const bool exists = file_util::PathExists(target_);
  const bool existed = std::exchange(target_existed_, exists);
  if (exists || existed) delegate->OnPathChanged(target_);

  if (handle_ && !object_watcher_.Watch(handle_.Get(), this)) delegate->OnPathError(target_);
}

void FilePathWatcherImpl::Cancel() {
  if (!HasDelegate()) {
    cancelled_ = true;
  } else if (message_loop_->BelongsToCurrentThread()) {
    CancelOnOwnThread();
  } else {
    message_loop_->PostTask(
        FROM_HERE, Bind(&FilePathWatcher::CancelWatch, scoped_refptr<PlatformDelegate>(this)));
  }
}

void FilePathWatcherImpl::CancelOnOwnThread() {
  cancelled_ = true;
  if (!self_) return;
  const scoped_refptr<FilePathWatcherImpl> self = std::move(self_);
  object_watcher_.Cancel();
  handle_.Close();
  MessageLoop::current()->RemoveDestructionObserver(this);
  ExchangeDelegate(nullptr);
}

// The old delegate is returned so that its destructor runs outside the lock.
FilePathWatcherImpl::DelegateRef FilePathWatcherImpl::ExchangeDelegate(DelegateRef delegate) {
  const AutoLock hold(delegate_lock_);
  delegate_.swap(delegate);
  return delegate;
}

bool FilePathWatcherImpl::HasDelegate() {
  const AutoLock hold(delegate_lock_);
  return delegate_ != nullptr;
}

}  // namespace

void FilePathWatcher::Delegate::OnPathError(const FilePath& /*path*/) {}

FilePathWatcher::Delegate::~Delegate() = default;

FilePathWatcher::PlatformDelegate::~PlatformDelegate() { DCHECK(is_cancelled()); }

FilePathWatcher::FilePathWatcher() : impl_(new FilePathWatcherImpl) {}

FilePathWatcher::~FilePathWatcher() { impl_->Cancel(); }

bool FilePathWatcher::Watch(const FilePath& path, Delegate* delegate) {
  DCHECK(path.IsAbsolute());
  return impl_->Watch(path, delegate);
}

bool FilePathWatcher::Watch(const FilePath& path, const ChangeCallback& callback) {
  const scoped_refptr<Delegate> delegate = new FilePathWatcherDelegate(callback);
  return Watch(path, delegate.get());
}

void FilePathWatcher::CancelWatch(const scoped_refptr<PlatformDelegate>& watch) {
  watch->CancelOnOwnThread();
}

}  // namespace qx::files
