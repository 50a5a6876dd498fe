#include "qxutil/db/dbf_reader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "base/ascii.h"
#include "db/dbf_file.h"

using qx::detail::DbfField;
using qx::detail::DbfFile;
using qx::detail::kDbfNameSize;

namespace {

constexpr char kDeletedFlag = '*';
constexpr size_t kSignificantNameLength = 10;

bool NamesAgree(std::string_view a, std::string_view b) {
  return qx::detail::EqualsIgnoringAsciiCase(a.substr(0, kSignificantNameLength),
                                             b.substr(0, kSignificantNameLength));
}

DBFFieldType TypeOf(const DbfField& field) {
  if (field.type != 'N' && field.type != 'F' && field.type != 'D') return kDBFText;
  return field.decimals > 0 ? kDBFFloat : kDBFInteger;
}

bool MeansNoValue(char type, std::string_view text) {
  if (type == 'D') return text.starts_with("00000000");
  if (type == 'N' || type == 'F') return text.starts_with('*');
  if (type == 'L') return text.starts_with('?');
  return text.empty();
}

}  // namespace

CReadDBF::CReadDBF() = default;

CReadDBF::CReadDBF(const CReadDBF& other) { *this = other; }

CReadDBF& CReadDBF::operator=(const CReadDBF& other) {
  if (this != &other) file_ = other.file_ ? other.file_->Reopen() : nullptr;
  return *this;
}

CReadDBF::~CReadDBF() = default;

int CReadDBF::DBFOpen(const char* path) {
  file_ = DbfFile::Open(path);
  return file_ != nullptr;
}

void CReadDBF::DBFClose() { file_.reset(); }

int CReadDBF::DBFGetRecordCount() const { return file_ ? file_->record_count() : 0; }

int CReadDBF::DBFGetFieldCount() const {
  return file_ ? static_cast<int>(file_->fields().size()) : 0;
}

int CReadDBF::DBFGetFieldIndex(const char* name) const {
  for (int field = 0; name && field < DBFGetFieldCount(); ++field) {
    if (NamesAgree(file_->fields()[field].name, name)) return field;
  }
  return -1;
}

DBFFieldType CReadDBF::DBFGetFieldInfo(int field, char* name, int* width, int* decimals) const {
  const DbfField* const found = file_ ? file_->FindField(field) : nullptr;
  if (!found) return kDBFInvalid;
  if (name) std::fill(std::ranges::copy(found->name, name).out, name + kDbfNameSize + 1, '\0');
  if (width) *width = found->width;
  if (decimals) *decimals = found->decimals;
  return TypeOf(*found);
}

const char* CReadDBF::DBFReadStringAttribute(int record, int field) {
  return file_ ? file_->ReadField(record, field) : nullptr;
}

double CReadDBF::DBFReadDoubleAttribute(int record, int field) {
  const char* const text = DBFReadStringAttribute(record, field);
  return text ? std::atof(text) : 0.0;
}

int CReadDBF::DBFReadIntegerAttribute(int record, int field) {
  const double value = DBFReadDoubleAttribute(record, field);
  return std::isnan(value) ? 0 : static_cast<int>(std::clamp<double>(value, INT_MIN, INT_MAX));
}

int CReadDBF::DBFReadFieldAttribute(int record, int field, char* text) {
  return file_ && text && file_->CopyField(record, field, text);
}

int CReadDBF::DBFIsAttributeNULL(int record, int field) {
  if (!file_) return 0;
  const char* const text = file_->ReadField(record, field);
  return !text || MeansNoValue(file_->fields()[field].type, text);
}

int CReadDBF::DBFIsRecordDeleted(int record) {
  const char* const bytes = file_ ? file_->ReadRecord(record) : nullptr;
  return !bytes || bytes[0] == kDeletedFlag;
}

int CReadDBF::DBFWriteFieldAttribute(int record, int field, const char* data) {
  return file_ && data && file_->WriteField(record, field, data);
}

void* CReadDBF::SfRealloc(void* block, int size) {
  std::free(block);
  return size < 0 ? nullptr : std::malloc(size);
}

void CReadDBF::str_to_upper(char* text) {
  for (; text && *text; ++text) *text = qx::detail::ToAsciiUpper(*text);
}
