#pragma once

// The forms of a client's version text that name its folders.

#include <string>
#include <utility>

namespace qx::detail {

/// "2.417.3" for "v2.417.3". Folders on disk rely on every 'v' and 'V' going, not only the first.
inline std::wstring WithoutVersionLetters(std::wstring version) {
  std::erase_if(version, [](wchar_t c) { return c == L'v' || c == L'V'; });
  return version;
}

/// "24173" for "v2.417.3".
inline std::wstring CompactVersion(std::wstring version) {
  std::erase(version, L'.');
  return WithoutVersionLetters(std::move(version));
}

}  // namespace qx::detail
