#pragma once

// Listing and extracting the stored and deflated entries of a ZIP archive. See zip_types.h for the
// rules that all ZIP functions share.

#include "qxutil/archive/zip_types.h"
#include "qxutil/base/export.h"

/// Opens an archive, which other bytes may precede. `password` serves all entries and may be null.
/// Null on failure; the last result is then kZipCannotOpen for what is missing or is no archive.
QX_API HZIP OpenZip(const wchar_t* file_name, const char* password);

/// The same for a block of memory, which is not copied and must outlive the handle.
QX_API HZIP OpenZip(void* block, unsigned int length, const char* password);

/// The same from the position of `file` on. It must be a disk file, or the last result is
/// kZipCannotSeek. It stays the caller's and must stay open; reading moves its position.
QX_API HZIP OpenZipHandle(HANDLE file, const char* password);

/// Describes an entry, or for index -1 gives the number of entries in `entry->index`. It abandons
/// an extraction to memory that is under way.
///
/// The name is cut to 259 stored bytes and has lost any drive, any root, and everything up to its
/// last "../". That alone does not make it a safe path, as fw::ExtractZipToDir() needs it to be.
QX_API qx::ZipResult GetZipItem(HZIP zip, int index, ZIPENTRY* entry);

/// Finds the first entry whose stored name is `name` in UTF-8, or failing that in the thread's ANSI
/// code page, and goes on as GetZipItem(). Only A to Z have a case, and a name of 256 bytes or more
/// is never found. Either output may be null; after kZipEntryNotFound both hold the index -1.
QX_API qx::ZipResult FindZipItem(HZIP zip, const wchar_t* name, bool ignore_case, int* index,
                                 ZIPENTRY* entry);

/// Creates or replaces a file with the entry's data, attributes and times, or makes the folder for
/// a folder entry. Missing folders are made. A relative name starts from the base folder; an
/// absolute one, or one whose ".." leads out of the base folder, is obeyed. The name is read as the
/// system reads it: "..\base\x" lands in the base folder, and "Q:x" in drive Q:'s current folder.
///
/// The base folder is taken as its name leads, and so is the deepest folder that the name shares
/// with it (for a name on another drive or share, that one's root). From there on nothing is made
/// or written through a link, a junction or a mount point, whether one stands there already or
/// takes a folder's place meanwhile: such a name gives kZipCannotOpen, as a name that ends in a
/// separator does for a file entry. So does a device's name, such as "nul". A file that is replaced
/// is never what a host's link to a file that Wine shows as the file leads to; under Wine it gets a
/// passing second name in the folder where the name parts from the base folder's way, the base
/// folder itself for a relative name, until the handle lets go of its folders.
///
/// The handle keeps the folders of the last extraction open until the next one, SetUnzipBaseDir()
/// or CloseZipU(), so that entries of one folder cost no more to reach; an entry of one of those
/// folders goes where that folder is now.
///
/// A bad header or kZipWrongPassword leaves an existing file alone. Damaged data, and about one
/// wrong password in 256, give kZipDataError and leave what was written so far.
QX_API qx::ZipResult UnzipItem(HZIP zip, int index, const wchar_t* file_name);

/// Writes the entry's data at the position of `file`, which stays open, and sets that file's times.
/// Does nothing for a folder entry. Any damage, to the header too, is kZipDataError.
QX_API qx::ZipResult UnzipItemHandle(HZIP zip, int index, HANDLE file);

/// Extracts to memory in parts. kZipMoreData means that the buffer is full and that the same call
/// will go on from there. kZipOk comes with the last part, whose size follows from `unc_size`; only
/// then has the data been verified. Any damage, or no room for even one byte, is kZipDataError.
QX_API qx::ZipResult UnzipItem(HZIP zip, int index, void* buffer, unsigned int length);

/// Sets the base folder, which at first is the folder that was current when the archive was opened.
QX_API qx::ZipResult SetUnzipBaseDir(HZIP zip, const wchar_t* folder);

/// Frees a reading handle. A writing handle is left as it is.
QX_API qx::ZipResult CloseZipU(HZIP zip);

/// Copies as much of the English message for `code` as fits, with a terminator, and returns its
/// full length. `buffer` may be null. kZipLastResult stands for the last result of reading.
QX_API unsigned int FormatZipMessageU(qx::ZipResult code, wchar_t* buffer, unsigned int length);

/// True for a reading handle; false for a writing handle and for null.
QX_API bool IsZipHandleU(HZIP zip);
