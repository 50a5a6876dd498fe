/*
 * Writes QR codes as bitmaps and judges them by their exact bytes, by what a barcode scanner reads
 * from them, and by the log line left after a failure. The byte checks and the conversion for the
 * scanner run as Python in the temporary folder that holds the picture. Each Take has to empty the
 * log, because the tests expect exactly one line after each failing call.
 */
#include "qxutil/archive/qr_picture.h"

#include <gtest/gtest.h>

#include "archives.h"
#include "support/framework_log.h"
#include "support/temp_folder.h"

namespace qxtest {
namespace {

using fw::qr_util::QRcodeEncodeBmp;

const std::string kLogStart = "ERROR fw::qr_util::QRcodeEncodeBmp| ";

TEST(QrPicture, IsATopDownBitmapWithoutAMargin) {
  const TempFolder folder;
  // Longer than the 84726 bytes of the picture, so a write that did not truncate the old file
  // would fail the length check.
  WriteBytes(folder / L"中.bmp", Noise(100'000));
  // D6 D0 is 中 in code page 936: the path is taken as ANSI bytes, not as UTF-8.
  ASSERT_TRUE(QRcodeEncodeBmp("A", folder.path().string() + "\\\xD6\xD0.bmp"));
  // The smallest code has 21 modules a side at 8 pixels each, so 168 rows of 168 * 3 = 504 bytes,
  // which need no padding, and 54 + 168 * 504 = 84726. The negative height marks the top row as
  // the first one stored.
  EXPECT_TRUE(RunPython(folder.path(), R"(
raw = open('中.bmp', 'rb').read()
assert len(raw) == 84726
assert raw[:54] == struct.pack('<2sIIIIiiHH24x', b'BM', 84726, 0, 54, 40, 168, -168, 1, 24)
row = lambda y: raw[54 + y * 504:][:504]
assert all(row(y) == row(y // 8 * 8) for y in range(168))
assert row(0).startswith(b'\0' * 7 * 24 + b'\xFF' * 24)
assert row(8 * 8).startswith(b'\xFF' * 2 * 24), 'the format bits of level H'
)"));
}

TEST(QrPicture, AScannerReadsItOnWhite) {
  const TempFolder folder;
  // 1273 bytes are the most that the largest code holds at level H; the failure test uses one
  // more.
  for (const std::string& text : {std::string("Mixed case 123, 中文"), Prose(1273)}) {
    ASSERT_TRUE(QRcodeEncodeBmp(text, (folder / "a.bmp").string()));
    // The picture has no margin, and scanners need a quiet zone, so 32 white pixels are added on
    // each side. One byte of each three is enough for a grey image.
    ASSERT_TRUE(RunPython(folder.path(), R"(
raw = open('a.bmp', 'rb').read()
side, = struct.unpack_from('<i', raw, 18)
grey, white = raw[54::3], b'\xFF' * 32
rows = b''.join(white + grey[y * side:(y + 1) * side] + white for y in range(side))
margin = white * (side + 64)
open('a.pgm', 'wb').write(b'P5 %d %d 255\n' % (side + 64, side + 64) + margin + rows + margin)
)"));
    ASSERT_TRUE(
        RunShell(folder.path(), "zbarimg -q --nodbus --raw --oneshot -Sbinary a.pgm > text"));
    EXPECT_EQ(ReadBytes(folder / "text"), text);
  }
}

TEST(QrPicture, FailuresAreLogged) {
  const TempFolder folder;
  FrameworkLog log;
  for (const std::string& text : {std::string(), Prose(1274)}) {
    EXPECT_FALSE(QRcodeEncodeBmp(text, (folder / "a.bmp").string()));
    EXPECT_EQ(log.Take(), LogLines{kLogStart + "QRcode_encodeString error"});
  }
  // Text that cannot be encoded must not leave an empty file behind.
  EXPECT_EQ(ReadTree(folder.path()), Contents());

  // The first path fails when the file is opened; the second leads to the host's /dev/full, which
  // opens but has no room for any write.
  for (const auto& [path, error] :
       {std::pair{(folder / "missing" / "a.bmp").string(), ERROR_PATH_NOT_FOUND},
        {R"(Z:\dev\full)", ERROR_DISK_FULL}}) {
    EXPECT_FALSE(QRcodeEncodeBmp("A", path));
    EXPECT_EQ(log.Take(), LogLines{kLogStart + "write file error,path=" + path +
                                   ",errCode=" + std::to_string(error)});
  }
}

}  // namespace
}  // namespace qxtest
