#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "files/entries.h"
#include "files/whole_file.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"

namespace qx::detail::zip {

/// A file or pipe: either our own, or a caller's, which is never closed.
class File {
 public:
  File() = default;
  explicit File(HANDLE borrowed) : handle_(borrowed) {}
  explicit File(ScopedKernelHandle owned) : handle_(owned.Get()), owned_(std::move(owned)) {}

  /// An existing file, which nobody can change meanwhile.
  static File OpenToRead(const std::wstring& path) {
    return File(OpenEntry(path, GENERIC_READ, FILE_SHARE_READ));
  }

  /// A new or emptied file, which nobody else can open meanwhile.
  static File Create(const std::wstring& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    return File(OpenEntry(path, GENERIC_WRITE, /*sharing=*/0, CREATE_ALWAYS, attributes));
  }

  explicit operator bool() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE handle() const { return handle_; }

  /// Nothing for what cannot seek. Pipes and devices may claim a position, so the type decides.
  std::optional<uint64_t> Position() const {
    LARGE_INTEGER position;
    if (::GetFileType(handle_) != FILE_TYPE_DISK ||
        !::SetFilePointerEx(handle_, {}, &position, FILE_CURRENT)) {
      return std::nullopt;
    }
    return position.QuadPart;
  }

  bool Seek(uint64_t position) const {
    return ::SetFilePointerEx(handle_, std::bit_cast<LARGE_INTEGER>(position), nullptr, FILE_BEGIN);
  }

  /// Closes a file of our own. False if the system only now reports that it could not be written.
  bool FinishWriting() {
    handle_ = nullptr;
    return !owned_ || CloseWritten(std::move(owned_));
  }

 private:
  HANDLE handle_ = nullptr;
  ScopedKernelHandle owned_;
};

}  // namespace qx::detail::zip
