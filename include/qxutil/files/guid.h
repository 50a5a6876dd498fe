#pragma once

#include <string>

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"

namespace qx {

/// A new GUID in upper case without braces, such as "6B29FC40-CA47-1067-B31D-00DD010662DA". Empty
/// if the system cannot make one.
QX_API std::string CreateGuidString();

}  // namespace qx

namespace fw::convert_util {

/// A new GUID; all zeros if the system cannot make one.
QX_API GUID CreateGuid();

/// `guid` in upper case, with braces but without dashes: "{6B29FC40CA471067B31D00DD010662DA}".
QX_API std::string GuidToString(const GUID& guid);

/// The same as qx::CreateGuidString().
QX_API std::string CreateGuidString();

}  // namespace fw::convert_util
