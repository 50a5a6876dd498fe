#include "files/whole_file.h"

#include <algorithm>

#include "files/entries.h"

namespace qx::detail {
namespace {

// Network drives refuse very large transfers.
constexpr size_t kMaxTransfer = 16 * 1024 * 1024;

DWORD TransferSize(size_t wanted) { return static_cast<DWORD>(std::min(wanted, kMaxTransfer)); }

// Appends up to `size` bytes of the file and returns how many.
std::optional<size_t> AppendUpTo(HANDLE file, size_t size, std::string& contents) {
  const size_t start = contents.size();
  contents.resize(start + size);
  const std::optional<size_t> count = ReadUpTo(file, std::span(contents).subspan(start));
  contents.resize(start + count.value_or(0));
  return count;
}

}  // namespace

ScopedKernelHandle OpenForReading(const std::wstring& path) {
  return OpenEntry(path, GENERIC_READ, kShareReadWrite, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
}

std::optional<size_t> ReadUpTo(HANDLE file, std::span<char> buffer) {
  size_t total = 0;
  while (total < buffer.size()) {
    DWORD count = 0;
    // A pipe reports its end as an error.
    if (!::ReadFile(file, &buffer[total], TransferSize(buffer.size() - total), &count, nullptr) &&
        ::GetLastError() != ERROR_BROKEN_PIPE) {
      return std::nullopt;
    }
    if (count == 0) break;
    total += count;
  }
  return total;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD count = 0;
    if (!::WriteFile(file, bytes.data(), TransferSize(bytes.size()), &count, nullptr)) return false;
    if (count == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(count);
  }
  return true;
}

bool CloseWritten(ScopedKernelHandle file) { return ::CloseHandle(file.Detach()); }

bool ReadWholeFile(const std::wstring& path, std::string& contents) {
  const ScopedKernelHandle file = OpenForReading(path);
  if (!file) return false;

  // The size is only a hint: the file may be growing, or be a device. Asking for one byte more
  // finds the end of any other without a second allocation.
  LARGE_INTEGER size = {};
  ::GetFileSizeEx(file.Get(), &size);
  const size_t original_size = contents.size();
  for (size_t wanted = static_cast<size_t>(size.QuadPart) + 1;; wanted = kFileBlockSize) {
    const std::optional<size_t> count = AppendUpTo(file.Get(), wanted, contents);
    if (!count) break;
    if (*count < wanted) return true;
  }
  contents.resize(original_size);
  return false;
}

bool WriteWholeFile(const std::wstring& path, std::string_view bytes) {
  ScopedKernelHandle file = OpenEntry(path, GENERIC_WRITE, /*sharing=*/0, CREATE_ALWAYS);
  return file && WriteAll(file.Get(), bytes) && CloseWritten(std::move(file));
}

bool HaveSameBytes(const std::wstring& a, const std::wstring& b) {
  const ScopedKernelHandle file_a = OpenForReading(a);
  if (!file_a) return false;
  const ScopedKernelHandle file_b = OpenForReading(b);
  if (!file_b) return false;

  std::string block_a, block_b;
  do {
    block_a.clear();
    block_b.clear();
    if (!AppendUpTo(file_a.Get(), kFileBlockSize, block_a) ||
        !AppendUpTo(file_b.Get(), kFileBlockSize, block_b) || block_a != block_b) {
      return false;
    }
  } while (block_a.size() == kFileBlockSize);
  return true;
}

}  // namespace qx::detail
