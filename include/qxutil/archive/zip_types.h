#pragma once

// What reading and writing ZIP archives have in common.
//
// No ZIP function throws or logs. Each gives a ZipResult, or a null handle, and also leaves the
// result as the last one of its side, reading or writing, which all threads share. A null handle or
// required pointer gives kZipBadArgument, and a handle of the other side kZipWrongHandleKind.
//
// There is no ZIP64: an archive holds at most 65535 entries and 4 GiB. Names are stored in the
// calling thread's ANSI code page. The password cipher is ZIP's traditional one, which is weak.

#include "qxutil/base/windows.h"

/// An archive that is open either for reading or for writing. One thread at a time may use it.
using HZIP = struct HZIP__*;

/// The description of one entry.
struct ZIPENTRY {
  int index;               ///< The place in the archive, from 0.
  wchar_t name[MAX_PATH];  ///< With the separators as they are stored.
  DWORD attr;              ///< FILE_ATTRIBUTE_READONLY, HIDDEN, SYSTEM, DIRECTORY and ARCHIVE.
  FILETIME atime;          ///< Last access. The times are in UTC, and 0 if the date is invalid.
  FILETIME ctime;          ///< Creation.
  FILETIME mtime;          ///< Last modification.
  long comp_size;          ///< The stored size, with the 12 bytes that encryption adds.
  long unc_size;           ///< The extracted size. Read both as unsigned for 2 GiB and more.
};

namespace qx {

using ZipResult = unsigned long;

inline constexpr ZipResult kZipOk = 0;

/// Never a result: it makes a message function describe its side's last one.
inline constexpr ZipResult kZipLastResult = 1;

inline constexpr ZipResult kZipCannotOpen = 0x200;  ///< A file or folder; or it is no archive.
inline constexpr ZipResult kZipOutOfMemory = 0x300;
inline constexpr ZipResult kZipWriteFailed = 0x400;
inline constexpr ZipResult kZipEntryNotFound = 0x500;
inline constexpr ZipResult kZipMoreData = 0x600;   ///< Not a failure: call again for the next part.
inline constexpr ZipResult kZipBadHeader = 0x700;  ///< Damaged, or neither stored nor deflated.
inline constexpr ZipResult kZipReadFailed = 0x800;
inline constexpr ZipResult kZipWrongPassword = 0x1000;
inline constexpr ZipResult kZipBadArgument = 0x10000;
inline constexpr ZipResult kZipNotInMemory = 0x20000;
inline constexpr ZipResult kZipMemoryFull = 0x30000;
inline constexpr ZipResult kZipEarlierFailure = 0x40000;
inline constexpr ZipResult kZipAlreadyEnded = 0x50000;
inline constexpr ZipResult kZipWrongHandleKind = 0x80000;
inline constexpr ZipResult kZipNoOutput = 0x1000000;
inline constexpr ZipResult kZipCannotSeek = 0x2000000;
inline constexpr ZipResult kZipSizeNotAsDeclared = 0x4000000;
inline constexpr ZipResult kZipDataError = 0x5000000;  ///< The data cannot be decoded, or encoded.

}  // namespace qx
