#pragma once

#include <string>
#include <string_view>

#include "qxutil/base/windows.h"
#include "strings/code_page.h"

namespace qx::detail {

/// `name` as an endpoint keeps it. One that is too long is refused, as empty: cut short, it could
/// be another endpoint's.
inline std::string AcceptEndpointName(const char* name) {
  constexpr size_t kMaxLength = 127;
  return name && std::string_view(name).size() <= kMaxLength ? name : "";
}

/// The window class of the endpoint `name`.
inline std::wstring EndpointClassName(std::string_view name) {
  return DecodeCodePage(name, CP_ACP);
}

}  // namespace qx::detail
