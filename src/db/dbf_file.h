#pragma once

#include <memory>
#include <string>
#include <vector>

#include "qxutil/base/scoped_resource.h"

namespace qx::detail {

/// The most characters that a descriptor has for a field's name.
inline constexpr size_t kDbfNameSize = 11;

struct DbfField {
  /// Without its padding.
  std::string name;
  char type = 0;
  /// From the start of a record. In a damaged table the field may end beyond the record.
  int offset = 0;
  int width = 0;
  int decimals = 0;
};

/// An open dBase table: its layout, and the bytes of one record at a time.
class DbfFile {
 public:
  /// Null if the file cannot be opened for update, or its header is cut or unsound.
  static std::unique_ptr<DbfFile> Open(const char* path);

  /// The same file, opened once more; null if that fails.
  std::unique_ptr<DbfFile> Reopen() const { return Open(full_path_.c_str()); }

  /// As the header has it, so possibly negative, or more than the file holds.
  int record_count() const { return record_count_; }
  const std::vector<DbfField>& fields() const { return fields_; }

  /// Null for an index out of range.
  const DbfField* FindField(int field) const {
    return static_cast<size_t>(field) < fields_.size() ? &fields_[field] : nullptr;
  }

  /// The record's bytes, deletion flag first, until another is read; null if it cannot be read.
  const char* ReadRecord(int record);

  /// Fills width + 1 bytes at `text` with the field's text and NULs. False if it cannot be read.
  bool CopyField(int record, int field, char* text);

  /// The same text in a buffer that the next call reuses, or null.
  const char* ReadField(int record, int field);

  /// Overwrites a field that can be read with as many bytes from `data` as it is wide.
  bool WriteField(int record, int field, const char* data);

 private:
  static constexpr int kNoRecord = -1;

  bool ReadLayout();
  bool Fill(std::string& buffer);
  bool Seek(int record, int offset);

  // The field, if it lies within its record and that record is now the current one.
  const DbfField* LoadField(int record, int field);

  // Not a buffered stream: other programs rewrite a table while it is open, and reading ahead would
  // give records that are stale, or half old and half new.
  ScopedKernelHandle handle_;
  std::string full_path_;
  int record_count_ = 0;
  int header_length_ = 0;
  std::vector<DbfField> fields_;

  // While there is a current record, `record_` holds it and the handle stands right after it.
  int current_record_ = kNoRecord;
  std::string record_;
  std::string text_;
};

}  // namespace qx::detail
