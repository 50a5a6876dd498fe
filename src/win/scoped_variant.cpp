#include "qxutil/win/scoped_variant.h"

#include <algorithm>
#include <utility>

#include "qxutil/base/logging.h"

namespace qx::win {
namespace {

constexpr VARTYPE kOwningTypes[] = {
    VT_BSTR,        VT_DISPATCH,         VT_VARIANT,  VT_UNKNOWN,         VT_VOID,
    VT_PTR,         VT_SAFEARRAY,        VT_CARRAY,   VT_USERDEFINED,     VT_LPSTR,
    VT_LPWSTR,      VT_RECORD,           VT_INT_PTR,  VT_UINT_PTR,        VT_FILETIME,
    VT_BLOB,        VT_STREAM,           VT_STORAGE,  VT_STREAMED_OBJECT, VT_STORED_OBJECT,
    VT_BLOB_OBJECT, VT_VERSIONED_STREAM, VT_BSTR_BLOB};

void CopyOrEmpty(const VARIANT& from, VARIANT& to) {
  if (FAILED(::VariantCopy(&to, const_cast<VARIANT*>(&from)))) to.vt = VT_EMPTY;
}

}  // namespace

template <bool kChecked>
const VARIANT BasicScopedVariant<kChecked>::kEmptyVariant = {};

template <bool kChecked>
BasicScopedVariant<kChecked>::BasicScopedVariant(const VARIANT& value) {
  Set(value);
}

template <bool kChecked>
BasicScopedVariant<kChecked>::BasicScopedVariant(const wchar_t* text) {
  Set(text);
}

template <bool kChecked>
BasicScopedVariant<kChecked>::BasicScopedVariant(IDispatch* object) {
  Set(object);
}

template <bool kChecked>
BasicScopedVariant<kChecked>::BasicScopedVariant(IUnknown* object) {
  Set(object);
}

template <bool kChecked>
BasicScopedVariant<kChecked>::BasicScopedVariant(SAFEARRAY* array) {
  Set(array);
}

template <bool kChecked>
BasicScopedVariant<kChecked>::BasicScopedVariant(const wchar_t* text, unsigned length) {
  Become(VT_BSTR).bstrVal = ::SysAllocStringLen(text, length);
}

template <bool kChecked>
BasicScopedVariant<kChecked>::BasicScopedVariant(int value, VARTYPE type) {
  Become(type).lVal = value;
}

template <bool kChecked>
BasicScopedVariant<kChecked>::BasicScopedVariant(long value, VARTYPE type) {
  Become(type).lVal = value;
}

template <bool kChecked>
BasicScopedVariant<kChecked>::BasicScopedVariant(double value, VARTYPE type) {
  const bool fits = type == VT_R8 || type == VT_DATE;
  DCHECK_AS(fits || !kChecked, "vt == VT_R8 || vt == VT_DATE");
  if (fits || kChecked) Become(type).dblVal = value;
}

template <bool kChecked>
BasicScopedVariant<kChecked>::~BasicScopedVariant() {
  ::VariantClear(&value_);
}

template <bool kChecked>
BasicScopedVariant<kChecked>& BasicScopedVariant<kChecked>::operator=(const VARIANT& value) {
  if (&value != &value_) {
    // Copy before freeing: `value` may be an element of the array that is held.
    VARIANT copy = {};
    CopyOrEmpty(value, copy);
    Reset(copy);
  }
  return *this;
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Set(const VARIANT& value) {
  CheckNothingLeaks();
  CopyOrEmpty(value, value_);
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Set(int8_t value) {
  Become(VT_I1).cVal = value;
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Set(uint8_t value) {
  Become(VT_UI1).bVal = value;
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Set(int16_t value) {
  Become(VT_I2).iVal = value;
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Set(uint16_t value) {
  Become(VT_UI2).uiVal = value;
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Set(int value) {
  Become(VT_I4).lVal = value;
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Set(unsigned value) {
  Become(VT_UI4).ulVal = value;
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Set(long value) {
  Become(VT_I4).lVal = value;
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Set(unsigned long value) {
  Become(VT_UI4).ulVal = value;
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Set(int64_t value) {
  Become(VT_I8).llVal = value;
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Set(uint64_t value) {
  Become(VT_UI8).ullVal = value;
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Set(float value) {
  Become(VT_R4).fltVal = value;
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Set(double value) {
  Become(VT_R8).dblVal = value;
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Set(bool value) {
  Become(VT_BOOL).boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::SetDate(DATE value) {
  Become(VT_DATE).date = value;
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Set(const wchar_t* text) {
  Become(VT_BSTR).bstrVal = ::SysAllocString(text);
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Set(IDispatch* object) {
  Become(VT_DISPATCH).pdispVal = object;
  if (object) object->AddRef();
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Set(IUnknown* object) {
  Become(VT_UNKNOWN).punkVal = object;
  if (object) object->AddRef();
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Set(SAFEARRAY* array) {
  VARTYPE element_type = VT_EMPTY;
  if (array && SUCCEEDED(::SafeArrayGetVartype(array, &element_type))) {
    Become(VT_ARRAY | element_type).parray = array;
    return;
  }
  Become(VT_EMPTY);
  DCHECK_AS(!array || !kChecked, "!array") << "Unable to determine safearray vartype";
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Reset(const VARIANT& value) {
  if (&value == &value_) return;
  VARIANT old = std::exchange(value_, value);
  ::VariantClear(&old);
}

template <bool kChecked>
VARIANT BasicScopedVariant<kChecked>::Release() {
  return std::exchange(value_, {});
}

template <bool kChecked>
VARIANT BasicScopedVariant<kChecked>::Copy() const {
  VARIANT copy = {};
  CopyOrEmpty(value_, copy);
  return copy;
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::Swap(BasicScopedVariant& other) {
  std::swap(value_, other.value_);
}

template <bool kChecked>
int BasicScopedVariant<kChecked>::Compare(const VARIANT& other, bool ignore_case) const {
  const HRESULT order = ::VarCmp(AsInput(), const_cast<VARIANT*>(&other), LOCALE_USER_DEFAULT,
                                 ignore_case ? NORM_IGNORECASE : 0);
  if (order == VARCMP_LT) return -1;
  return order == VARCMP_GT || order == VARCMP_NULL ? 1 : 0;
}

template <bool kChecked>
VARIANT* BasicScopedVariant<kChecked>::Receive() {
  CheckNothingLeaks("variant leak. type: ");
  return &value_;
}

template <bool kChecked>
bool BasicScopedVariant<kChecked>::IsLeakableVarType(VARTYPE type) {
  return (type & VT_ARRAY) != 0 || std::ranges::count(kOwningTypes, type & VT_TYPEMASK) != 0;
}

template <bool kChecked>
void BasicScopedVariant<kChecked>::CheckNothingLeaks(const char* complaint) const {
  DCHECK_AS(!kChecked || !IsLeakableVarType(type()), "!IsLeakableVarType(var_.vt)")
      << complaint << type();
}

template <bool kChecked>
VARIANT& BasicScopedVariant<kChecked>::Become(VARTYPE type) {
  CheckNothingLeaks();
  value_.vt = type;
  return value_;
}

template class BasicScopedVariant<true>;
template class BasicScopedVariant<false>;

}  // namespace qx::win
