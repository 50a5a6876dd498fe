// Takes the place of the crash-report library and journals its calls. It refuses to install if the
// first text is "refuse".

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "journal.h"

namespace {

constexpr size_t kRecordSize = 248;

std::string Narrow(const std::wstring& ascii) { return {ascii.begin(), ascii.end()}; }

// Leaves zeros in the field's place.
template <class Field>
Field Take(std::string& record, size_t offset) {
  Field field;
  std::memcpy(&field, &record[offset], sizeof(field));
  std::memset(&record[offset], 0, sizeof(field));
  return field;
}

}  // namespace

extern "C" int Install(const char* bytes) {
  std::string record(bytes, kRecordSize);
  std::string event = "install size=" + std::to_string(Take<uint16_t>(record, 0));
  for (const size_t offset : {8, 16, 40, 88, 240}) {
    event += ' ' + std::to_string(offset) + '=' + Narrow(Take<const wchar_t*>(record, offset));
  }
  event += " dump=" + std::to_string(Take<uint32_t>(record, 104));
  if (record != std::string(kRecordSize, '\0')) event += " and stray bytes";
  AddToJournal(event);
  return event.find(" 8=refuse ") != event.npos;
}

extern "C" void Uninstall() { AddToJournal("uninstall"); }

extern "C" void GetErrorText(wchar_t* text, unsigned capacity) {
  std::wcscpy(text, (L"refused, room for " + std::to_wstring(capacity)).c_str());
}

extern "C" void SetText(const wchar_t* text) { AddToJournal("text " + Narrow(text)); }

extern "C" void SetIdentifier(const char* identifier, int value) {
  AddToJournal("identifier " + std::string(identifier) + ' ' + std::to_string(value));
}
