#include "qxutil/files/guid.h"

#include <objbase.h>

#include <string_view>

#include "qxutil/strings/string_printf.h"
#include "strings/hex_codec.h"

namespace qx {
namespace {

// The GUID's five groups of upper-case hexadecimal digits, with `separator` between them.
std::string FormatGuid(const GUID& guid, std::string_view separator) {
  constexpr size_t kFourthGroupBytes = 2;
  const std::string gap(separator);
  std::string tail = detail::EncodeHex(guid.Data4, sizeof(guid.Data4), detail::HexCase::kUpper);
  tail.insert(2 * kFourthGroupBytes, gap);
  return StringPrintf("%08lX", guid.Data1) + gap + StringPrintf("%04X", guid.Data2) + gap +
         StringPrintf("%04X", guid.Data3) + gap + tail;
}

}  // namespace

std::string CreateGuidString() {
  GUID guid;
  return SUCCEEDED(::CoCreateGuid(&guid)) ? FormatGuid(guid, "-") : std::string();
}

}  // namespace qx

namespace fw::convert_util {

GUID CreateGuid() {
  GUID guid;
  return SUCCEEDED(::CoCreateGuid(&guid)) ? guid : GUID{};
}

std::string GuidToString(const GUID& guid) { return '{' + qx::FormatGuid(guid, "") + '}'; }

std::string CreateGuidString() { return qx::CreateGuidString(); }

}  // namespace fw::convert_util
