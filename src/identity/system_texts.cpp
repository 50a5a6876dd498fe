#include "identity/system_texts.h"

#include "qxutil/strings/code_pages.h"
#include "qxutil/strings/string_printf.h"

namespace qx::detail {
namespace {

std::string ProductName(Machine& machine) {
  constexpr size_t kMaxLength = 126;
  auto name = machine.ReadText(LR"(SOFTWARE\Microsoft\Windows NT\CurrentVersion)", L"ProductName");
  // Peers compare against this spelling.
  if (!name || name->size() > kMaxLength) return "UnkownOS";
  std::erase(*name, L' ');
  return fw::convert_util::Unicode2ANSI(*name);
}

const char* ArchitectureText(win::Architecture architecture) {
  switch (architecture) {
    case win::kArchitectureX86:
      return "X86";
    case win::kArchitectureX64:
    case win::kArchitectureIa64:
      return "X64";
    default:
      return "Xxx";
  }
}

}  // namespace

std::string VolumeSerialText(uint32_t serial) {
  if (HIWORD(serial) == 0) return StringPrintf("%X", serial);
  return StringPrintf("%04X-%04X", HIWORD(serial), LOWORD(serial));
}

std::string ProductText(Machine& machine, win::Architecture architecture) {
  return ProductName(machine) + ArchitectureText(architecture);
}

}  // namespace qx::detail
