#include "qxutil/win/reg_edit.h"

#include "strings/view.h"
#include "win/key_name.h"

namespace qx {

const uint32_t RegEdit::ACCESS_KEY_READ;
const uint32_t RegEdit::ACCESS_KEY_WRITE;
const uint32_t RegEdit::ACCESS_KEY_EXECUTE;
const uint32_t RegEdit::ACCESS_KEY_ALL_ACCESS;

namespace {

REGSAM Rights(uint32_t flags) {
  REGSAM rights = 0;
  if (flags & RegEdit::ACCESS_KEY_READ) rights |= KEY_READ;
  if (flags & RegEdit::ACCESS_KEY_WRITE) rights |= KEY_WRITE;
  if (flags & RegEdit::ACCESS_KEY_EXECUTE) rights |= KEY_EXECUTE;
  if (flags & RegEdit::ACCESS_KEY_ALL_ACCESS) rights |= KEY_ALL_ACCESS;
  return rights;
}

/// False for a name that the system would read only up to a NUL within it, and so take for that of
/// another key or value.
bool IsWhole(const std::wstring& name) { return !detail::HoldsNul(name); }

/// What a step to another key gives for a name that is not whole: the held key closed, as when the
/// system refuses the step.
bool Refused(win::RegKey& key) {
  key.Close();
  return false;
}

constexpr wchar_t kSoftware[] = L"Software";

/// True if `path` leads from the current user's root to Software itself, which holds every
/// program's settings: an application name that is empty, or one that the system reads as nothing.
bool IsAllSoftware(const std::wstring& path) {
  std::wstring software, target;
  return detail::ReadKeyName(HKEY_CURRENT_USER, kSoftware, &software) == ERROR_SUCCESS &&
         detail::ReadKeyName(HKEY_CURRENT_USER, path.c_str(), &target) == ERROR_SUCCESS &&
         detail::IsSameKeyName(software, target);
}

}  // namespace

RegEdit::RegEdit() : key_(std::make_shared<win::RegKey>()) {}

RegEdit::RegEdit(const std::wstring& application) : RegEdit() {
  const std::wstring path = kSoftware + (L"\\" + application);
  if (IsWhole(application) && !IsAllSoftware(path))
    key_->Open(HKEY_CURRENT_USER, path.c_str(), KEY_READ);
}

RegEdit::RegEdit(HKEY root, const std::wstring& path, uint32_t flags) : RegEdit() {
  if (IsWhole(path)) *key_ = win::RegKey(root, path.c_str(), Rights(flags));
}

bool RegEdit::Open(HKEY root, const std::wstring& path, uint32_t flags) {
  if (!IsWhole(path)) return Refused(*key_);
  return key_->Open(root, path.c_str(), Rights(flags)) == ERROR_SUCCESS;
}

bool RegEdit::Create(HKEY root, const std::wstring& path, uint32_t flags) {
  if (!IsWhole(path)) return Refused(*key_);
  return key_->Create(root, path.c_str(), Rights(flags)) == ERROR_SUCCESS;
}

bool RegEdit::OpenKey(const std::wstring& name, uint32_t flags) {
  if (!IsWhole(name)) return Refused(*key_);
  return key_->OpenKey(name.c_str(), Rights(flags)) == ERROR_SUCCESS;
}

bool RegEdit::CreateKey(const std::wstring& name, uint32_t flags) {
  if (!IsWhole(name)) return Refused(*key_);
  return key_->CreateKey(name.c_str(), Rights(flags)) == ERROR_SUCCESS;
}

void RegEdit::Close() { key_->Close(); }

bool RegEdit::Valid() const { return key_->Valid(); }

bool RegEdit::HasValue(const std::wstring& name) const {
  return IsWhole(name) && key_->HasValue(name.c_str());
}

int RegEdit::GetValueCount() const { return static_cast<int>(key_->GetValueCount()); }

bool RegEdit::DeleteKey(const std::wstring& name) {
  return IsWhole(name) && key_->DeleteKey(name.c_str()) == ERROR_SUCCESS;
}

bool RegEdit::DeleteValue(const std::wstring& name) {
  return IsWhole(name) && key_->DeleteValue(name.c_str()) == ERROR_SUCCESS;
}

bool RegEdit::ReadValue(const std::wstring& name, int* value) const {
  // Callers that ignore the result rely on a missing setting reading as 0.
  unsigned long number = 0;
  const bool found = ReadValue(name, &number);
  *value = static_cast<int>(number);
  return found;
}

bool RegEdit::ReadValue(const std::wstring& name, unsigned long* value) const {
  return IsWhole(name) && key_->ReadValue(name.c_str(), value) == ERROR_SUCCESS;
}

bool RegEdit::ReadValue(const std::wstring& name, int64_t* value) const {
  return IsWhole(name) && key_->ReadValue(name.c_str(), value) == ERROR_SUCCESS;
}

bool RegEdit::ReadValue(const std::wstring& name, std::wstring* value) const {
  return IsWhole(name) && key_->ReadValue(name.c_str(), value) == ERROR_SUCCESS;
}

bool RegEdit::WriteValue(const std::wstring& name, int value) {
  return WriteValue(name, static_cast<unsigned long>(value));
}

bool RegEdit::WriteValue(const std::wstring& name, unsigned long value) {
  return IsWhole(name) && key_->WriteValue(name.c_str(), value) == ERROR_SUCCESS;
}

bool RegEdit::WriteValue(const std::wstring& name, int64_t value) {
  return IsWhole(name) &&
         key_->WriteValue(name.c_str(), &value, sizeof(value), REG_QWORD) == ERROR_SUCCESS;
}

bool RegEdit::WriteValue(const std::wstring& name, const std::wstring& value) {
  return IsWhole(name) && key_->WriteValue(name.c_str(), value) == ERROR_SUCCESS;
}

}  // namespace qx
