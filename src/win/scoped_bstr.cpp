#include "qxutil/win/scoped_bstr.h"

#include <oleauto.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "qxutil/base/logging.h"

namespace qx::win {

ScopedBstr::ScopedBstr(const wchar_t* text) : text_(::SysAllocString(text)) {}

ScopedBstr::~ScopedBstr() { Reset(); }

BSTR ScopedBstr::Allocate(const wchar_t* text) {
  Reset(::SysAllocString(text));
  return text_;
}

BSTR ScopedBstr::AllocateBytes(size_t bytes) {
  // Cut to 32 bits, the size would give a buffer smaller than the caller is about to fill.
  Reset(std::in_range<UINT>(bytes) ? ::SysAllocStringByteLen(nullptr, static_cast<UINT>(bytes))
                                   : nullptr);
  return text_;
}

void ScopedBstr::Reset(BSTR text) {
  if (text != text_) ::SysFreeString(std::exchange(text_, text));
}

BSTR ScopedBstr::Release() { return std::exchange(text_, nullptr); }

void ScopedBstr::Swap(ScopedBstr& other) { std::swap(text_, other.text_); }

BSTR* ScopedBstr::Receive() {
  DCHECK_AS(!text_, "!bstr_") << "BSTR leak.";
  return &text_;
}

size_t ScopedBstr::Length() const { return ::SysStringLen(text_); }

size_t ScopedBstr::ByteLength() const { return ::SysStringByteLen(text_); }

void ScopedBstr::SetByteLen(size_t bytes) {
  DCHECK_AS(text_, "bstr_ != NULL") << "attempting to modify a NULL bstr";
  if (!text_) return;
  // A BSTR keeps its length in the 32 bits before its first character.
  const auto prefix = static_cast<uint32_t>(bytes);
  std::memcpy(reinterpret_cast<char*>(text_) - sizeof(prefix), &prefix, sizeof(prefix));
}

}  // namespace qx::win
