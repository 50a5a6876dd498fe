#pragma once

#include <atomic>

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"

namespace qx::win {

/// The base of a COM object that deletes itself with its last reference. Any thread may count.
///
/// The count starts at 0: the creator calls AddRef() for its own reference.
class QX_API IUnknownImpl : public IUnknown {
 public:
  IUnknownImpl() = default;
  IUnknownImpl(const IUnknownImpl&) = delete;
  IUnknownImpl& operator=(const IUnknownImpl&) = delete;

  /// Knows only IID_IUnknown.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interface_id, void** object) override;

  /// Both return 1, not the count, except that the Release() that deletes the object returns 0.
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  virtual ~IUnknownImpl();

 private:
  std::atomic<ULONG> references_ = 0;
};

}  // namespace qx::win
