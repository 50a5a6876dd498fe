#include "qxutil/win/enum_variant.h"

#include <algorithm>
#include <new>

#include "qxutil/base/logging.h"

namespace qx::win {

EnumVariant::EnumVariant(ULONG count) : items_(count) {}

EnumVariant::~EnumVariant() = default;

VARIANT* EnumVariant::ItemAt(ULONG index) {
  DCHECK_AS(index < size(), "index < count_");
  return index < size() ? &items_[index] : nullptr;
}

HRESULT EnumVariant::QueryInterface(REFIID interface_id, void** object) {
  if (!object || interface_id != IID_IEnumVARIANT) {
    return IUnknownImpl::QueryInterface(interface_id, object);
  }
  *object = static_cast<IEnumVARIANT*>(this);
  AddRef();
  return S_OK;
}

ULONG EnumVariant::AddRef() { return IUnknownImpl::AddRef(); }

ULONG EnumVariant::Release() { return IUnknownImpl::Release(); }

HRESULT EnumVariant::Next(ULONG count, VARIANT* items, ULONG* fetched) {
  if (!items && count != 0) return E_POINTER;
  const ULONG first = position_;
  const HRESULT result = EnumVariant::Skip(count);
  std::copy(items_.begin() + first, items_.begin() + position_, items);
  if (fetched) *fetched = position_ - first;
  return result;
}

HRESULT EnumVariant::Skip(ULONG count) {
  const ULONG skipped = std::min(count, size() - position_);
  position_ += skipped;
  return skipped == count ? S_OK : S_FALSE;
}

HRESULT EnumVariant::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT EnumVariant::Clone(IEnumVARIANT** clone) {
  if (!clone) return E_POINTER;
  *clone = nullptr;
  try {
    auto* const copy = new EnumVariant(size());
    std::ranges::copy(items_, copy->items_.begin());
    copy->position_ = position_;
    copy->AddRef();
    *clone = copy;
    return S_OK;
  } catch (const std::bad_alloc&) {
    // No exception may leave a COM method.
    return E_OUTOFMEMORY;
  }
}

}  // namespace qx::win
