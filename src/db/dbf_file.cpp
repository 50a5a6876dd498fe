#include "db/dbf_file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/byte_reader.h"
#include "files/whole_file.h"

namespace qx::detail {
namespace {

constexpr int kFileHeaderSize = 32;
constexpr size_t kRecordCountOffset = 4;
constexpr size_t kDescriptorSize = 32;
constexpr size_t kWidthOffset = 16;
constexpr char kEndOfDescriptors = 0x0D;
constexpr int kDeletionFlagSize = 1;

std::string_view Unpadded(std::string_view name) {
  name = name.substr(0, name.find('\0'));
  // A name of nothing but spaces keeps one.
  while (name.size() > 1 && name.back() == ' ') name.remove_suffix(1);
  return name;
}

DbfField ParseDescriptor(std::string_view descriptor, int offset) {
  ByteReader reader(descriptor);
  DbfField field;
  field.name = Unpadded(reader.ReadText(kDbfNameSize));
  field.type = static_cast<char>(reader.ReadByte());
  field.offset = offset;
  reader.Seek(kWidthOffset);
  if (field.type == 'N' || field.type == 'F') {
    field.width = reader.ReadByte();
    field.decimals = reader.ReadByte();
  } else {
    field.width = reader.ReadLittleEndian<uint16_t>();
  }
  return field;
}

std::vector<DbfField> ParseDescriptors(std::string_view descriptors) {
  ByteReader reader(descriptors);
  std::vector<DbfField> fields;
  for (int offset = kDeletionFlagSize;; offset += fields.back().width) {
    const std::string_view descriptor = reader.ReadText(kDescriptorSize);
    if (!reader.ok() || descriptor.front() == kEndOfDescriptors) return fields;
    fields.push_back(ParseDescriptor(descriptor, offset));
  }
}

}  // namespace

std::unique_ptr<DbfFile> DbfFile::Open(const char* path) {
  if (!path) return nullptr;
  auto file = std::make_unique<DbfFile>();
  file->handle_.Set(::CreateFileA(path, GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file->handle_ || !file->ReadLayout()) return nullptr;

  // The current folder may have changed by the time of Reopen().
  const ScopedResource<char*, std::free> full_path(::_fullpath(nullptr, path, 0));
  file->full_path_ = full_path ? full_path.Get() : path;
  return file;
}

const char* DbfFile::ReadRecord(int record) {
  if (record < 0 || record >= record_count_) return nullptr;
  if (record != current_record_) {
    // A seek would double the system calls of a scan.
    const bool follows = current_record_ != kNoRecord && record == current_record_ + 1;
    current_record_ = kNoRecord;
    if (!(follows || Seek(record, 0)) || !Fill(record_)) return nullptr;
    current_record_ = record;
  }
  return record_.data();
}

bool DbfFile::CopyField(int record, int field, char* text) {
  const DbfField* const found = LoadField(record, field);
  if (!found) return false;
  std::strncpy(text, record_.data() + found->offset, found->width);
  text[found->width] = '\0';
  return true;
}

const char* DbfFile::ReadField(int record, int field) {
  return CopyField(record, field, text_.data()) ? text_.data() : nullptr;
}

bool DbfFile::WriteField(int record, int field, const char* data) {
  // Reading first keeps a count that overstates the records from making the file grow.
  const DbfField* const found = LoadField(record, field);
  if (!found) return false;
  current_record_ = kNoRecord;
  return Seek(record, found->offset) &&
         WriteAll(handle_.Get(), std::string_view(data, found->width));
}

bool DbfFile::ReadLayout() {
  std::string header(kFileHeaderSize, '\0');
  if (!Fill(header)) return false;
  ByteReader reader(header);
  reader.Seek(kRecordCountOffset);
  record_count_ = reader.ReadLittleEndian<int32_t>();
  header_length_ = reader.ReadLittleEndian<uint16_t>();
  const int record_length = reader.ReadLittleEndian<uint16_t>();
  if (header_length_ < kFileHeaderSize || record_length < kDeletionFlagSize) return false;

  std::string descriptors(header_length_ - kFileHeaderSize, '\0');
  if (!Fill(descriptors)) return false;
  fields_ = ParseDescriptors(descriptors);
  record_.resize(record_length);
  // A readable field and its terminator are never longer than a record, which also has the flag.
  text_.resize(record_length);
  return true;
}

bool DbfFile::Fill(std::string& buffer) { return ReadUpTo(handle_.Get(), buffer) == buffer.size(); }

bool DbfFile::Seek(int record, int offset) {
  const LARGE_INTEGER position{.QuadPart = header_length_ + record * std::ssize(record_) + offset};
  return ::SetFilePointerEx(handle_.Get(), position, nullptr, FILE_BEGIN);
}

const DbfField* DbfFile::LoadField(int record, int field) {
  const DbfField* const found = FindField(field);
  const bool fits = found && found->offset + found->width <= std::ssize(record_);
  return fits && ReadRecord(record) ? found : nullptr;
}

}  // namespace qx::detail
