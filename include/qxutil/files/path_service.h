#pragma once

#include "qxutil/base/export.h"
#include "qxutil/files/file_path.h"

namespace qx {

/// The keys that PathService answers by itself. Callers rely on the numbers, gaps included.
enum PathKey {
  DIR_CURRENT = 1,  ///< Never cached, and cannot be overridden.
  DIR_EXE = 2,
  DIR_MODULE = 3,
  DIR_TEMP = 4,
  FILE_EXE = 5,
  FILE_MODULE = 6,          ///< qxutil.dll.
  DIR_EXE_GRANDPARENT = 7,  ///< Two levels above DIR_EXE.
  DIR_USER_DESKTOP = 8,

  DIR_WINDOWS = 101,
  DIR_SYSTEM = 102,
  DIR_PROGRAM_FILES = 103,
  DIR_PROGRAM_FILES_X86 = 104,
  DIR_INTERNET_CACHE = 105,
  DIR_COMMON_START_MENU = 106,  ///< The start menu's Programs folder, for all users.
  DIR_START_MENU = 107,         ///< The same for this user.
  DIR_APP_DATA = 108,           ///< Roaming.
  DIR_PROFILE = 109,
  DIR_LOCAL_APP_DATA_LOW = 110,
  DIR_LOCAL_APP_DATA = 111,
  DIR_COMMON_APP_DATA = 112,
  DIR_COMMON_DESKTOP = 114,
  DIR_USER_QUICK_LAUNCH = 115,
  DIR_DEFAULT_USER_QUICK_LAUNCH = 116,
};

/// Says where well-known files and folders are, for the whole process and on any thread. Overrides
/// and providers last until the AtExitManager runs.
class QX_API PathService {
 public:
  /// Fills `path` and returns true if it knows `key`; otherwise leaves `path` empty. It runs with
  /// no lock held, possibly on several threads at once, and may call Get() for other keys.
  using ProviderFunc = bool (*)(int key, FilePath* path);

  PathService() = delete;

  /// False, with `result` unchanged, if the key has no answer. An answer is cached until an
  /// override changes, so a folder that the user moves meanwhile goes unnoticed.
  static bool Get(int key, FilePath* result);

  /// Makes the absolute form of `path` the answer for `key`, which the keys derived from it follow.
  /// If nothing is at `path`, a folder is made there. False, with no override set, on failure.
  static bool Override(int key, const FilePath& path);

  /// The same, making the folder only if `create`.
  static bool OverrideAndCreateIfNeeded(int key, const FilePath& path, bool create);

  /// Has `provider` asked before all earlier ones, about every key that is neither cached nor
  /// overridden. The range only documents the caller's keys; `key_end` must exceed `key_start`.
  static void RegisterProvider(ProviderFunc provider, int key_start, int key_end);

 private:
  friend class PathServiceTest;

  /// False if `key` had no override.
  static bool RemoveOverride(int key);
};

}  // namespace qx
