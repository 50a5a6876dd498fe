#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "qxutil/base/export.h"

namespace rav::tutil {

/// The same as their namesakes in qx::QXCommon, which describes the formats, but with offsets of
/// their own: str2time() takes the zone's offset at its first call, and tm2str() of an instant
/// takes it again at its own first call.
QX_API int64_t str2time(const std::string& text, const std::string& format);
QX_API std::string tm2str(const tm& fields, const std::string& format);
QX_API std::string tm2str(const int64_t& seconds, const std::string& format);

}  // namespace rav::tutil
