#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "qxutil/base/export.h"

namespace rav::tutil {

/// The same as their namesakes in qx::QXCommon, which describes the formats. They keep the zone's
/// offset separately, from the first call here that needs it.
QX_API int64_t str2time(const std::string& text, const std::string& format);
QX_API std::string tm2str(const tm& fields, const std::string& format);
QX_API std::string tm2str(const int64_t& seconds, const std::string& format);

}  // namespace rav::tutil
