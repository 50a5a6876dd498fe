#pragma once

#include <vector>

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"
#include "qxutil/win/unknown_impl.h"

// After the Windows headers, whose order the lines above settle.
#include <oaidl.h>

namespace qx::win {

/// An enumerator over a fixed number of VARIANTs, which its creator fills through ItemAt().
///
/// Unlike most enumerators it owns nothing that the items refer to. Next() and Clone() copy them
/// bit for bit and none is ever cleared, so the creator decides who frees each one, once.
class QX_API EnumVariant : public IEnumVARIANT, public IUnknownImpl {
 public:
  /// Every item starts as VT_EMPTY.
  explicit EnumVariant(ULONG count);
  ~EnumVariant() override;

  /// Past the end a DCHECK fails and the result is null.
  VARIANT* ItemAt(ULONG index);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interface_id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  /// Both give S_FALSE if fewer than `count` items were left. `fetched` may be null.
  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;

  HRESULT STDMETHODCALLTYPE Reset() override;

  /// An independent enumerator at the same position, with one reference for the caller.
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** clone) override;

 private:
  ULONG size() const { return static_cast<ULONG>(items_.size()); }

  std::vector<VARIANT> items_;
  ULONG position_ = 0;
};

}  // namespace qx::win
