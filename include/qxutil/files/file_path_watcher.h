#pragma once

#include <atomic>

#include "qxutil/base/callback.h"
#include "qxutil/base/export.h"
#include "qxutil/base/ref_counted.h"
#include "qxutil/files/file_path.h"
#include "qxutil/threading/message_loop_proxy.h"

namespace qx::files {

/// Reports when the file or folder at one path is created, written, renamed, deleted or has its
/// attributes changed, and when a folder's own entries change. Neither the path nor its parents
/// need exist yet.
///
/// A report means "look again". The system only says that something happened in a folder, so while
/// a watched file exists, changes to its neighbours are reported too. One change may give several
/// reports, and several changes one.
class QX_API FilePathWatcher {
 public:
  /// Called on the thread that called Watch(), with the path that was given. It may destroy the
  /// watcher.
  class QX_API Delegate : public RefCountedThreadSafe<Delegate> {
   public:
    virtual void OnPathChanged(const FilePath& path) = 0;

    /// The watch could not go on, and has ended.
    virtual void OnPathError(const FilePath& path);

   protected:
    friend class RefCountedThreadSafe<Delegate>;

    virtual ~Delegate();
  };

  /// The watch itself, which outlives the watcher until its own thread has cancelled it.
  class QX_API PlatformDelegate : public RefCountedThreadSafe<PlatformDelegate> {
   public:
    virtual bool Watch(const FilePath& path, Delegate* delegate) = 0;

    /// Any thread may call it.
    virtual void Cancel() = 0;

   protected:
    friend class FilePathWatcher;
    friend class RefCountedThreadSafe<PlatformDelegate>;

    virtual ~PlatformDelegate();
    virtual void CancelOnOwnThread() = 0;

    bool is_cancelled() const { return cancelled_; }

    scoped_refptr<MessageLoopProxy> message_loop_;
    std::atomic<bool> cancelled_ = false;
  };

  /// The two calls of Delegate in one: `error` is true for OnPathError().
  using ChangeCallback = Callback<void(const FilePath& path, bool error)>;

  FilePathWatcher();
  FilePathWatcher(const FilePathWatcher&) = delete;
  FilePathWatcher& operator=(const FilePathWatcher&) = delete;

  /// Ends the watch, as the end of its message loop also does. On another thread than the watching
  /// one it only posts the cancellation, and a report may still come before that runs.
  virtual ~FilePathWatcher();

  /// Starts watching an absolute path, and holds the delegate until the watch is ended. False if
  /// this thread has no message loop, Watch() was called before, or no folder on the path can be
  /// watched.
  virtual bool Watch(const FilePath& path, Delegate* delegate);
  bool Watch(const FilePath& path, const ChangeCallback& callback);

  /// The task that ends a watch on its own thread.
  static void CancelWatch(const scoped_refptr<PlatformDelegate>& watch);

 private:
  scoped_refptr<PlatformDelegate> impl_;
};

}  // namespace qx::files
