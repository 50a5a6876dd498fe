#include "qxutil/archive/qr_picture.h"

#include <qrencode.h>

#include <new>

#include "files/whole_file.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/logmgr/log_statement.h"
#include "strings/code_page.h"

namespace fw::qr_util {
namespace {

constexpr char kLogName[] = "fw::qr_util::QRcodeEncodeBmp";

constexpr int kSmallestVersionThatFits = 0;
constexpr unsigned char kDarkModuleBit = 1;

constexpr WORD kBitmapMark = 0x4D42;
constexpr int kPixelsPerModule = 8;
constexpr int kBytesPerPixel = 3;
constexpr int kBytesPerModule = kPixelsPerModule * kBytesPerPixel;
static_assert(kBytesPerModule % sizeof(DWORD) == 0, "Rows would need padding.");

template <class Header>
std::string BytesOf(const Header& header) {
  return {reinterpret_cast<const char*>(&header), sizeof header};
}

std::string BitmapHeaders(int side) {
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = side;
  info.biHeight = -side;  // The top row comes first.
  info.biPlanes = 1;
  info.biBitCount = kBytesPerPixel * CHAR_BIT;

  BITMAPFILEHEADER file = {};
  file.bfType = kBitmapMark;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + side * side * kBytesPerPixel;
  return BytesOf(file) + BytesOf(info);
}

std::string DrawBitmap(const QRcode& symbol) {
  std::string bitmap = BitmapHeaders(symbol.width * kPixelsPerModule);
  for (int y = 0; y < symbol.width; ++y) {
    std::string row;
    for (int x = 0; x < symbol.width; ++x) {
      const bool is_dark = (symbol.data[y * symbol.width + x] & kDarkModuleBit) != 0;
      row.append(kBytesPerModule, is_dark ? '\x00' : '\xFF');
    }
    for (int repeat = 0; repeat < kPixelsPerModule; ++repeat) bitmap += row;
  }
  return bitmap;
}

}  // namespace

bool QRcodeEncodeBmp(const std::string& text, const std::string& path) try {
  const qx::ScopedResource<QRcode*, ::QRcode_free> symbol(::QRcode_encodeString(
      text.c_str(), kSmallestVersionThatFits, QR_ECLEVEL_H, QR_MODE_8, /*casesensitive=*/1));
  if (!symbol) {
    FW_LOG(kError, kLogName) << " QRcode_encodeString error";
    return false;
  }
  const std::wstring wide_path = qx::detail::DecodeCodePage(path, CP_ACP);
  const std::string bitmap = DrawBitmap(*symbol.Get());
  if (!qx::detail::WriteWholeFile(wide_path, bitmap)) {
    const DWORD error = ::GetLastError();
    FW_LOG(kError, kLogName) << " write file error,path=" << path << ",errCode=" << error;
    return false;
  }
  return true;
} catch (const std::bad_alloc&) {
  return false;
}

}  // namespace fw::qr_util
