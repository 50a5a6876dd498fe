#pragma once

#include <string>

#include "qxutil/base/export.h"

namespace fw::qr_util {

/// Writes the bytes of `text`, up to its first NUL, as a QR code with error correction H to a
/// 24-bit BMP file, whose `path` is in the system's ANSI code page. A module is 8 by 8 pixels.
/// There is no margin: show the picture on white, or scanners may not find it.
///
/// False, with an error in the framework's log, if the text is empty or longer than 1273 bytes, or
/// the file cannot be written.
QX_API bool QRcodeEncodeBmp(const std::string& text, const std::string& path);

}  // namespace fw::qr_util
