#include "qxutil/archive/zip_adapter.h"

#include <utility>

#include "qxutil/archive/zip_reading.h"
#include "qxutil/archive/zip_writing.h"

namespace fw {

ZipAdapter::ZipAdapter(const wchar_t* archive, const char* password)
    : archive_(archive ? archive : L""), password_(password ? password : "") {}

ZipAdapter::ZipAdapter(const ZipAdapter& other)
    : archive_(other.archive_), password_(other.password_) {}

ZipAdapter& ZipAdapter::operator=(const ZipAdapter& other) {
  if (this != &other) {
    Close();
    archive_ = other.archive_;
    password_ = other.password_;
  }
  return *this;
}

ZipAdapter::~ZipAdapter() { Close(); }

bool ZipAdapter::Open() {
  if (!handle_) handle_ = ::OpenZip(archive_.c_str(), password_.c_str());
  return IsOpened();
}

bool ZipAdapter::Create() {
  if (handle_) return false;
  handle_ = ::CreateZip(archive_.c_str(), password_.c_str());
  return IsOpened();
}

qx::ZipResult ZipAdapter::Close() {
  const HZIP zip = std::exchange(handle_, nullptr);
  if (!zip) return qx::kZipBadArgument;
  return ::IsZipHandleU(zip) ? ::CloseZipU(zip) : ::CloseZipZ(zip);
}

bool ZipAdapter::IsOpened() const { return handle_ != nullptr; }

qx::ZipResult ZipAdapter::FindZipItem(const wchar_t* name, bool ignore_case, int* index,
                                      ZIPENTRY* entry) {
  return handle_ ? ::FindZipItem(handle_, name, ignore_case, index, entry) : qx::kZipBadArgument;
}

qx::ZipResult ZipAdapter::GetZipItem(int index, ZIPENTRY* entry) {
  return handle_ ? ::GetZipItem(handle_, index, entry) : qx::kZipBadArgument;
}

qx::ZipResult ZipAdapter::UnzipItem(int index, void* buffer, unsigned int length) {
  return handle_ ? ::UnzipItem(handle_, index, buffer, length) : qx::kZipBadArgument;
}

qx::ZipResult ZipAdapter::ZipAdd(const wchar_t* entry_name, void* block, unsigned int length) {
  return handle_ ? ::ZipAdd(handle_, entry_name, block, length) : qx::kZipBadArgument;
}

qx::ZipResult ZipAdapter::ZipAddFolder(const wchar_t* entry_name) {
  return handle_ ? ::ZipAddFolder(handle_, entry_name) : qx::kZipBadArgument;
}

}  // namespace fw
