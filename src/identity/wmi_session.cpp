#include "identity/wmi_session.h"

#include "qxutil/win/scoped_bstr.h"
#include "qxutil/win/scoped_variant.h"

namespace qx::detail {
namespace {

WmiValue ReadProperty(IWbemClassObject& object, const wchar_t* property) {
  win::ScopedVariant holder;
  if (FAILED(object.Get(property, 0, holder.Receive(), nullptr, nullptr))) return {};
  const VARIANT& value = holder;
  // WMI hands out unsigned 32-bit properties as VT_I4 too.
  if (V_VT(&value) == VT_I4) return static_cast<int>(V_I4(&value));
  if (V_VT(&value) == VT_BSTR) return std::wstring(V_BSTR(&value) ? V_BSTR(&value) : L"");
  return {};
}

}  // namespace

WmiSession::WmiSession() { error_ = Connect(); }

HRESULT WmiSession::Connect() {
  win::ScopedComPtr<IWbemLocator> locator;
  HRESULT result = locator.CreateInstance(CLSID_WbemLocator, CLSCTX_INPROC_SERVER);
  if (FAILED(result)) return result;

  step_ = Step::kConnect;
  result = locator->ConnectServer(win::ScopedBstr(L"ROOT\\CIMV2"), nullptr, nullptr, nullptr, 0,
                                  nullptr, nullptr, services_.Receive());
  if (FAILED(result)) return result;

  step_ = Step::kSetProxyBlanket;
  result =
      ::CoSetProxyBlanket(services_.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                          RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
  if (FAILED(result)) return result;

  step_ = Step::kDone;
  return S_OK;
}

HRESULT WmiSession::Select(const std::wstring& query, const wchar_t* property, size_t limit,
                           std::vector<WmiValue>& values) {
  if (FAILED(error_)) return error_;

  win::ScopedComPtr<IEnumWbemClassObject> objects;
  const HRESULT result = services_->ExecQuery(
      win::ScopedBstr(L"WQL"), win::ScopedBstr(query.c_str()),
      WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, objects.Receive());
  if (FAILED(result)) return result;

  for (size_t i = 0; i < limit; ++i) {
    win::ScopedComPtr<IWbemClassObject> object;
    ULONG count = 0;
    if (FAILED(objects->Next(WBEM_INFINITE, 1, object.Receive(), &count)) || count == 0) break;
    values.push_back(ReadProperty(*object.Get(), property));
  }
  return S_OK;
}

}  // namespace qx::detail
