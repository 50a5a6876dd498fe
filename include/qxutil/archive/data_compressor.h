#pragma once

// Compression of bytes in memory: LZ4 for speed, LZMA for size. Neither form records its kind, its
// length or a checksum, so damaged data may decode to other bytes.
//
// Null data and a length of 0 or less fail and leave `output` alone. `data` must not point into
// `output`. Any thread may call these, and they throw only if memory runs out.

#include <vector>

#include "qxutil/base/export.h"

namespace fw::hqcompress {

/// Replaces `output` with one bare LZ4 block. False, leaving it alone, for more than 30 MiB.
QX_API bool LZ4Compress(const char* data, int length, std::vector<char>& output);

/// Replaces `output` with the block's contents. False, leaving it alone, if they are damaged, empty
/// or larger than 30 MiB.
QX_API bool LZ4Uncompress(const char* data, int length, std::vector<char>& output);

/// Replaces `output` with five property bytes and an LZMA stream that has an end marker.
QX_API bool LZMACompress(const char* data, int length, std::vector<char>& output);

/// Replaces `output` with the decoded bytes, however many they are; the size that it has is taken
/// as a first guess. False for five bytes or fewer, and with `output` emptied for a bad stream.
QX_API bool LZMAUncompress(const char* data, int length, std::vector<char>& output);

/// Decodes at most `expected_size` bytes to the start of `output`, which is grown to one more than
/// that and never shrunk. Returns
///   0   on success, also if there were fewer bytes than expected;
///   1   if there are more, or the stream is cut short, with `output` emptied;
///   -1  for a bad stream, with `output` emptied; and for five bytes or fewer, or a negative
///       `expected_size`, with `output` left alone.
QX_API int LZMAUncompressEx(const char* data, int length, std::vector<char>& output,
                            int expected_size);

}  // namespace fw::hqcompress
