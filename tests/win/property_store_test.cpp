#include "qxutil/win/property_store.h"

#include <gtest/gtest.h>
#include <propsys.h>

#include <string>

#include "counted_object.h"
#include "support/log_capture.h"

namespace {

using qx::win::SetAppIdForPropertyStore;
using qx::win::SetDualModeForPropertyStore;

/// Writes down its calls, and answers as it is told to.
struct RecordingStore : CountedObject<IPropertyStore> {
  HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY key, REFPROPVARIANT value) override {
    wchar_t set[40] = {};
    ::StringFromGUID2(key.fmtid, set, std::size(set));
    EXPECT_STREQ(set, L"{9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3}");

    calls += std::to_wstring(key.pid) + L'=';
    if (value.vt == VT_LPWSTR) calls += value.pwszVal;
    if (value.vt == VT_BOOL) calls += L"bool " + std::to_wstring(value.boolVal);
    if (value.vt == VT_UI4) calls += L"number " + std::to_wstring(value.ulVal);
    calls += L';';
    return set_result;
  }
  HRESULT STDMETHODCALLTYPE Commit() override {
    calls += L"commit;";
    return commit_result;
  }
  HRESULT STDMETHODCALLTYPE GetCount(DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetAt(DWORD, PROPERTYKEY*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY, PROPVARIANT*) override { return E_NOTIMPL; }

  HRESULT set_result = S_OK;
  HRESULT commit_result = S_OK;
  std::wstring calls;
};

TEST(PropertyStore, CommitsOnlyWhatWasTakenAndStopsAtAFailure) {
  const struct {
    bool dual_mode;
    HRESULT set_result, commit_result;
    bool succeeds;
    const wchar_t* calls;
  } kCases[] = {
      {true, S_OK, S_OK, true, L"11=bool -1;commit;18=number 1;commit;"},
      {false, S_OK, S_OK, true, L"11=bool 0;commit;18=number 0;commit;"},
      {true, S_FALSE, S_OK, true, L"11=bool -1;18=number 1;"},
      {true, E_FAIL, S_OK, false, L"11=bool -1;"},
      {true, S_OK, E_FAIL, false, L"11=bool -1;commit;"},
  };
  for (const auto& row : kCases) {
    RecordingStore store;
    store.set_result = row.set_result;
    store.commit_result = row.commit_result;
    EXPECT_EQ(SetDualModeForPropertyStore(&store, row.dual_mode), row.succeeds) << row.calls;
    EXPECT_EQ(store.calls, row.calls);
  }
}

TEST(PropertyStore, SetsAnApplicationIdAndReportsABadOne) {
  qxtest::LogCapture log;
  RecordingStore store;
  EXPECT_TRUE(SetAppIdForPropertyStore(&store, L"公司.Client"));
  EXPECT_FALSE(SetAppIdForPropertyStore(&store, nullptr));
  EXPECT_FALSE(qx::win::SetStringValueForPropertyStore(&store, {}, nullptr));
  EXPECT_EQ(store.calls, L"5=公司.Client;commit;");
  EXPECT_TRUE(SetAppIdForPropertyStore(&store, std::wstring(63, L'a').c_str()));
  EXPECT_EQ(log.TakeMessages(), "");

  for (const std::wstring& id : {std::wstring(64, L'a'), std::wstring(L"a b")}) {
    EXPECT_TRUE(SetAppIdForPropertyStore(&store, id.c_str()));
    EXPECT_EQ(log.TakeMessages(),
              "Check failed: lstrlen(app_id) < 64 && wcschr(app_id, L' ') == NULL. ");
  }
  EXPECT_FALSE(SetAppIdForPropertyStore(nullptr, L"a"));
  EXPECT_EQ(log.TakeMessages(), "Check failed: property_store. ");
}

}  // namespace
