#include "qxutil/files/qx_exception.h"

#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"

namespace qx {
namespace {

std::string SystemWordsFor(int error_code) {
  constexpr DWORD kFlags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  ScopedLocalMemory<char> words;
  ::FormatMessageA(kFlags, nullptr, static_cast<DWORD>(error_code),
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                   reinterpret_cast<char*>(words.Receive()), 0, nullptr);
  return words ? words.Get() : "";
}

}  // namespace

QXException::QXException(const std::string& text, int error_code)
    : error_code_(error_code), message_(text + " :" + SystemWordsFor(error_code)) {}

QXException::~QXException() = default;

const char* QXException::what() const noexcept { return message_.c_str(); }

QXFileException::~QXFileException() = default;

}  // namespace qx
