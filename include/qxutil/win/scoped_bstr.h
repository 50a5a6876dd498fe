#pragma once

#include <cstddef>

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"

namespace qx::win {

/// Owns a BSTR, or null. Where memory runs out, it holds null.
class QX_API ScopedBstr {
 public:
  ScopedBstr() = default;

  /// Holds a copy of `text`; null gives an empty holder.
  explicit ScopedBstr(const wchar_t* text);

  ScopedBstr(const ScopedBstr&) = delete;
  ScopedBstr& operator=(const ScopedBstr&) = delete;
  ~ScopedBstr();

  /// Replaces the string with a copy of `text`, which may point into it, and returns the new one.
  BSTR Allocate(const wchar_t* text);

  /// Replaces the string with one of that many bytes for the caller to fill, and returns it.
  BSTR AllocateBytes(size_t bytes);

  /// Frees the held string, unless it is `text` itself, and takes ownership of `text`.
  void Reset(BSTR text = nullptr);

  /// Hands the string over to the caller, who must free it.
  [[nodiscard]] BSTR Release();

  void Swap(ScopedBstr& other);

  /// The address for a call to store a string at. Nothing is freed: a DCHECK fails if one is held.
  BSTR* Receive();

  /// The recorded length, which counts embedded NULs but not the terminator; 0 for null.
  size_t Length() const;
  size_t ByteLength() const;

  /// Changes only the recorded length, after a buffer from AllocateBytes() was partly filled.
  /// `bytes` must not exceed what was allocated. On an empty holder a DCHECK fails.
  void SetByteLen(size_t bytes);

  /// The string, which stays owned.
  operator BSTR() const { return text_; }

 private:
  BSTR text_ = nullptr;
};

}  // namespace qx::win
