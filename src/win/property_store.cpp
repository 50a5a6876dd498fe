#include "qxutil/win/property_store.h"

#include <propsys.h>

#include <cwchar>

#include "qxutil/base/logging.h"

namespace qx::win {
namespace {

// The AppUserModel properties. <propkey.h> has only the first.
constexpr GUID kAppUserModel = {
    0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}};
constexpr PROPERTYKEY kAppIdKey = {kAppUserModel, 5};
constexpr PROPERTYKEY kDualModeFlagKey = {kAppUserModel, 11};
constexpr PROPERTYKEY kDualModeNumberKey = {kAppUserModel, 18};

constexpr size_t kAppIdCapacity = 64;

/// A property value that frees what it refers to.
struct PropertyValue : PROPVARIANT {
  explicit PropertyValue(VARTYPE type) : PROPVARIANT() { vt = type; }
  PropertyValue(const PropertyValue&) = delete;
  PropertyValue& operator=(const PropertyValue&) = delete;
  ~PropertyValue() { ::PropVariantClear(this); }
};

bool SetAndCommit(IPropertyStore* property_store, const PROPERTYKEY& key,
                  const PROPVARIANT& value) {
  DCHECK(property_store);
  if (!property_store) return false;
  // Any other success means that the store did not take the value as it stands.
  const HRESULT result = property_store->SetValue(key, value);
  return SUCCEEDED(result == S_OK ? property_store->Commit() : result);
}

}  // namespace

bool SetStringValueForPropertyStore(IPropertyStore* property_store, const PROPERTYKEY& key,
                                    const wchar_t* text) {
  PropertyValue value(VT_LPWSTR);
  return text && SUCCEEDED(::SHStrDupW(text, &value.pwszVal)) &&
         SetAndCommit(property_store, key, value);
}

bool SetAppIdForPropertyStore(IPropertyStore* property_store, const wchar_t* app_id) {
  if (!app_id) return false;
  DCHECK_AS(std::wcslen(app_id) < kAppIdCapacity && !std::wcschr(app_id, L' '),
            "lstrlen(app_id) < 64 && wcschr(app_id, L' ') == NULL");
  return SetStringValueForPropertyStore(property_store, kAppIdKey, app_id);
}

bool SetDualModeForPropertyStore(IPropertyStore* property_store, bool dual_mode) {
  PropertyValue flag(VT_BOOL);
  flag.boolVal = dual_mode ? VARIANT_TRUE : VARIANT_FALSE;
  PropertyValue number(VT_UI4);
  number.ulVal = dual_mode ? 1 : 0;
  return SetAndCommit(property_store, kDualModeFlagKey, flag) &&
         SetAndCommit(property_store, kDualModeNumberKey, number);
}

}  // namespace qx::win
