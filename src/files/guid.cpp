#include "qxutil/files/guid.h"

#include <objbase.h>

#include "files/guid_text.h"
#include "qxutil/strings/string_printf.h"
#include "strings/hex_codec.h"

namespace qx {

std::string detail::FormatGuid(const GUID& guid, std::string_view separator) {
  constexpr size_t kFourthGroupBytes = 2;
  const std::string gap(separator);
  std::string tail = EncodeHex(guid.Data4, sizeof(guid.Data4), HexCase::kUpper);
  tail.insert(2 * kFourthGroupBytes, gap);
  return StringPrintf("%08lX", guid.Data1) + gap + StringPrintf("%04X", guid.Data2) + gap +
         StringPrintf("%04X", guid.Data3) + gap + tail;
}

std::string CreateGuidString() {
  GUID guid;
  return SUCCEEDED(::CoCreateGuid(&guid)) ? detail::FormatGuid(guid, "-") : std::string();
}

}  // namespace qx

namespace fw::convert_util {

GUID CreateGuid() {
  GUID guid;
  return SUCCEEDED(::CoCreateGuid(&guid)) ? guid : GUID{};
}

std::string GuidToString(const GUID& guid) { return '{' + qx::detail::FormatGuid(guid, "") + '}'; }

std::string CreateGuidString() { return qx::CreateGuidString(); }

}  // namespace fw::convert_util
