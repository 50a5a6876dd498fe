#pragma once

// Making a ZIP archive, one entry after another. See zip_types.h for the rules that all ZIP
// functions share.
//
// An entry's name is cut to 259 characters and its '\' become '/'. Its data is deflated unless the
// name ends in .Z, .zip, .zoo, .arc, .lzh, .arj, .gz or .tgz, in any case.
//
// An addition that fails is not listed in the archive. If it was the output that failed, every
// later addition gives kZipEarlierFailure. One beyond the format's limits gives kZipWriteFailed.

#include "qxutil/archive/zip_types.h"
#include "qxutil/base/export.h"

/// Creates or replaces an archive file. Unless `password` is null or empty it encrypts the data of
/// every entry. Null on failure, with the reason as the last result.
QX_API HZIP CreateZip(const wchar_t* file_name, const char* password);

/// The same in memory: in `block`, or if that is null in memory that lives as long as the handle.
/// The archive must be smaller than `capacity`; an addition that is not gives kZipMemoryFull.
QX_API HZIP CreateZip(void* block, unsigned int capacity, const char* password);

/// The same from the position of `file` on, which may be a pipe. It stays the caller's and must
/// stay open. The archive's offsets count from the start of the file.
QX_API HZIP CreateZipHandle(HANDLE file, const char* password);

/// Adds a file with its attributes and times. kZipCannotOpen also if it is open for writing.
QX_API qx::ZipResult ZipAdd(HZIP zip, const wchar_t* entry_name, const wchar_t* file_name);

/// Adds a block of memory, which must not be empty, with the current time.
QX_API qx::ZipResult ZipAdd(HZIP zip, const wchar_t* entry_name, void* block, unsigned int length);

/// Adds a disk file from its very start, or what a pipe gives until it ends. `file` stays open. A
/// failed read gives kZipWriteFailed.
QX_API qx::ZipResult ZipAddHandle(HZIP zip, const wchar_t* entry_name, HANDLE file);

/// The same, declaring how much a pipe will give. An entry that is not deflated needs the right
/// `length` if it is encrypted or the output is a pipe too, or gives kZipSizeNotAsDeclared.
QX_API qx::ZipResult ZipAddHandle(HZIP zip, const wchar_t* entry_name, HANDLE file,
                                  unsigned int length);

/// Adds a folder entry. Its name gets a trailing '/' if it has none.
QX_API qx::ZipResult ZipAddFolder(HZIP zip, const wchar_t* entry_name);

/// Ends the archive and gives its memory and length; either output may be null. kZipWriteFailed if
/// the ending does not fit; the archive is ended all the same, so a later call, which gives the
/// memory again, says kZipOk. An archive that is not in memory is ended too, with kZipNotInMemory.
QX_API qx::ZipResult ZipGetMemory(HZIP zip, void** block, unsigned long* length);

/// Ends the archive, unless ZipGetMemory() did, and frees the handle even if that fails. A reading
/// handle is left as it is.
QX_API qx::ZipResult CloseZipZ(HZIP zip);

/// Copies as much of the English message for `code` as fits, with a terminator, and returns its
/// full length. `buffer` may be null. kZipLastResult stands for the last result of writing, and
/// kZipWrongPassword is unknown here.
QX_API unsigned int FormatZipMessageZ(qx::ZipResult code, char* buffer, unsigned int length);

/// True for a writing handle; false for a reading handle and for null.
QX_API bool IsZipHandleZ(HZIP zip);
