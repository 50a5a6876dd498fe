#include <optional>
#include <vector>

#include "files/whole_file.h"
#include "qxutil/crypto/md5.h"
#include "qxutil/strings/code_pages.h"

std::string md5_file(const std::string& path) { return md5_file(qx::SysNativeMBToWide(path)); }

std::string md5_file(const std::wstring& path) {
  const qx::ScopedKernelHandle file = qx::detail::OpenForReading(path);
  if (!file) return {};

  MD5 digest;
  std::vector<char> block(qx::detail::kFileBlockSize);
  for (bool first = true;; first = false) {
    const std::optional<size_t> size = qx::detail::ReadUpTo(file.Get(), block);
    // Callers take the empty text to mean that there is no content.
    if (!size || (first && *size == 0)) return {};
    digest.update(block.data(), *size);
    if (*size < block.size()) return digest.finalize().hexdigest();
  }
}
