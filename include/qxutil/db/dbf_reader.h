#pragma once

#include <memory>

#include "qxutil/base/export.h"

namespace qx::detail {
class DbfFile;
}

/// What a field of a dBase table holds.
enum DBFFieldType {
  kDBFText = 0,     ///< Any type but N, F and D.
  kDBFInteger = 1,  ///< N or F without decimals, or a date as YYYYMMDD.
  kDBFFloat = 2,    ///< N or F with decimals.
  kDBFInvalid = 3,  ///< There is no such field.
};

/// Reads a dBase table (.dbf), and overwrites single fields of its records.
///
/// Records and fields count from 0. A field is unreadable if no table is open, if either number is
/// out of range, if the file lacks the record or if the field does not fit in it. Texts are the
/// file's bytes up to the first NUL, neither trimmed nor converted. An `int` that answers yes or no
/// is 1 or 0, and nothing is thrown or logged.
///
/// Others may write the file meanwhile. Only the latest record is kept; any other is read from the
/// file as it is then, which costs a system call. For one thread at a time.
class QX_API CReadDBF {
 public:
  CReadDBF();

  /// A copy opens the file again for itself, and is closed if that fails.
  CReadDBF(const CReadDBF& other);
  CReadDBF& operator=(const CReadDBF& other);
  virtual ~CReadDBF();

  /// Closes the present table and opens the one at `path`, in the system's ANSI code page, for
  /// reading and writing. 0 if the file is missing or read-only, or its header is cut or unsound.
  int DBFOpen(const char* path);
  void DBFClose();

  /// What the header said at opening, deleted records included; 0 without a table.
  int DBFGetRecordCount() const;
  int DBFGetFieldCount() const;

  /// The first field whose name agrees with `name` in the first 10 characters, whatever their case;
  /// -1 if there is none.
  int DBFGetFieldIndex(const char* name) const;

  /// Describes a field. `name` takes 12 bytes, and each of the pointers may be null.
  DBFFieldType DBFGetFieldInfo(int field, char* name, int* width, int* decimals) const;

  /// The field's text, valid until the next read or the table is closed; null if unreadable.
  const char* DBFReadStringAttribute(int record, int field);

  /// The field's text as atof() reads it; 0 if unreadable. The integer is cut toward zero, and
  /// limited to the range of an `int`.
  double DBFReadDoubleAttribute(int record, int field);
  int DBFReadIntegerAttribute(int record, int field);

  /// Copies the field's text to `text`, which takes the field's width plus one; 0 if unreadable.
  int DBFReadFieldAttribute(int record, int field, char* text);

  /// 1 if the field begins with its type's mark for "no value" ("00000000" for D, "*" for N and F,
  /// "?" for L, otherwise a NUL) or is unreadable in an open table. Spaces are a value.
  int DBFIsAttributeNULL(int record, int field);

  /// 1 if the record is marked as deleted or cannot be read.
  int DBFIsRecordDeleted(int record);

  /// Writes exactly the field's width of bytes from `data`, which the caller has padded, through to
  /// the file. 0 if the field is unreadable or writing fails.
  int DBFWriteFieldAttribute(int record, int field, const char* data);

  /// Frees `block` and returns a new one from malloc(), or null. The content is not carried over.
  static void* SfRealloc(void* block, int size);

  /// Turns the ASCII letters of `text` to upper case.
  static void str_to_upper(char* text);

 private:
  std::unique_ptr<qx::detail::DbfFile> file_;
};
