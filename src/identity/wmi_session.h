#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "identity/machine.h"
#include "qxutil/win/scoped_comptr.h"

// After <windows.h>, which it needs.
#include <wbemcli.h>

namespace qx::detail {

/// A connection to WMI's namespace ROOT\CIMV2 as the current user. The thread must keep COM
/// initialised for as long as it lives.
class WmiSession {
 public:
  /// The steps of connecting, in order.
  enum class Step { kCreateLocator, kConnect, kSetProxyBlanket, kDone };

  WmiSession();

  /// The step that failed, with its code, or kDone.
  Step stopped_at() const { return step_; }
  HRESULT error() const { return error_; }

  /// Appends `property` of each of the first `limit` objects that the WQL `query` finds. Fails only
  /// if there is no connection or the query cannot be started.
  HRESULT Select(const std::wstring& query, const wchar_t* property, size_t limit,
                 std::vector<WmiValue>& values);

 private:
  HRESULT Connect();

  win::ScopedComPtr<IWbemServices> services_;
  Step step_ = Step::kCreateLocator;
  HRESULT error_ = S_OK;
};

}  // namespace qx::detail
