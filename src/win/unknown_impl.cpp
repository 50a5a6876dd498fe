#include "qxutil/win/unknown_impl.h"

namespace qx::win {

IUnknownImpl::~IUnknownImpl() = default;

HRESULT IUnknownImpl::QueryInterface(REFIID interface_id, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (interface_id != IID_IUnknown) return E_NOINTERFACE;
  *object = static_cast<IUnknown*>(this);
  AddRef();
  return S_OK;
}

ULONG IUnknownImpl::AddRef() {
  ++references_;
  return 1;
}

ULONG IUnknownImpl::Release() {
  if (--references_ != 0) return 1;
  delete this;
  return 0;
}

}  // namespace qx::win
