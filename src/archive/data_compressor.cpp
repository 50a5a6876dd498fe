#include "qxutil/archive/data_compressor.h"

#include <Alloc.h>
#include <LzmaDec.h>
#include <LzmaEnc.h>
#include <lz4.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace fw::hqcompress {
namespace {

constexpr int kLz4MaxSize = 30 * 1024 * 1024;
constexpr int kLz4Attempts = 5;
constexpr int kLz4Growth = 3;

enum class LzmaOutcome { kFinished, kOutputFull, kInputEnded, kFailed };
using enum LzmaOutcome;

// The results of LZMAUncompressEx().
constexpr int kSuccess = 0;
constexpr int kNotFinished = 1;
constexpr int kError = -1;

bool HasData(const char* data, int length) { return data && length > 0; }

int CappedLz4Size(int64_t size) { return static_cast<int>(std::min<int64_t>(size, kLz4MaxSize)); }

int FirstLz4Guess(int64_t length) {
  constexpr int kShortBlock = 2048;
  constexpr int kShortBlockRatio = 30;
  constexpr int kUsualRatio = 5;
  return CappedLz4Size(length * (length < kShortBlock ? kShortBlockRatio : kUsualRatio));
}

// Runs an LZ4 coder with `capacity` bytes of room. Only a success changes `output`.
bool RunLz4(int (*code)(const char*, char*, int, int), const char* data, int length, int capacity,
            std::vector<char>& output) {
  const auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
  const int size = code(data, buffer.get(), length, capacity);
  if (size <= 0) return false;
  output.assign(buffer.get(), buffer.get() + size);
  return true;
}

CLzmaEncProps LzmaSettings() {
  CLzmaEncProps settings;
  ::LzmaEncProps_Init(&settings);
  settings.level = 1;
  settings.dictSize = 16 * 1024;
  settings.lc = 3;
  settings.lp = 0;
  settings.pb = 2;
  settings.fb = 32;
  settings.numThreads = 1;
  return settings;
}

// `size` is the room in `output` before, and what was decoded afterwards.
LzmaOutcome DecodeLzma(const char* data, int length, char* output, size_t& size) {
  const auto* const properties = reinterpret_cast<const Byte*>(data);
  SizeT stream_size = length - LZMA_PROPS_SIZE;
  ELzmaStatus status;
  const SRes result =
      ::LzmaDecode(reinterpret_cast<Byte*>(output), &size, properties + LZMA_PROPS_SIZE,
                   &stream_size, properties, LZMA_PROPS_SIZE, LZMA_FINISH_ANY, &status, &g_Alloc);
  if (result != SZ_OK) return result == SZ_ERROR_INPUT_EOF ? kInputEnded : kFailed;
  return status == LZMA_STATUS_FINISHED_WITH_MARK ? kFinished : kOutputFull;
}

}  // namespace

bool LZ4Compress(const char* data, int length, std::vector<char>& output) {
  return HasData(data, length) && length <= kLz4MaxSize &&
         RunLz4(::LZ4_compress_default, data, length, ::LZ4_compressBound(length), output);
}

bool LZ4Uncompress(const char* data, int length, std::vector<char>& output) {
  if (!HasData(data, length)) return false;
  // The decoder does not tell too little room from damage.
  int guess = FirstLz4Guess(length);
  for (int attempt = 0; attempt < kLz4Attempts; ++attempt) {
    if (RunLz4(::LZ4_decompress_safe, data, length, guess, output)) return true;
    if (guess == kLz4MaxSize) break;
    guess = CappedLz4Size(guess * kLz4Growth);
  }
  return false;
}

bool LZMACompress(const char* data, int length, std::vector<char>& output) {
  if (!HasData(data, length)) return false;
  const CLzmaEncProps settings = LzmaSettings();
  for (size_t room = length;; room *= 2) {
    output.resize(LZMA_PROPS_SIZE + room);
    auto* const properties = reinterpret_cast<Byte*>(output.data());
    SizeT properties_size = LZMA_PROPS_SIZE;
    SizeT stream_size = room;
    const SRes result = ::LzmaEncode(
        properties + LZMA_PROPS_SIZE, &stream_size, reinterpret_cast<const Byte*>(data), length,
        &settings, properties, &properties_size, /*writeEndMark=*/1, nullptr, &g_Alloc, &g_Alloc);
    if (result == SZ_ERROR_OUTPUT_EOF) continue;
    output.resize(result == SZ_OK ? LZMA_PROPS_SIZE + stream_size : 0);
    return result == SZ_OK;
  }
}

bool LZMAUncompress(const char* data, int length, std::vector<char>& output) {
  if (!HasData(data, length)) return false;
  if (output.empty()) output.resize(length);
  if (length <= LZMA_PROPS_SIZE) return false;
  for (;; output.resize(2 * output.size())) {
    size_t size = output.size();
    const LzmaOutcome outcome = DecodeLzma(data, length, output.data(), size);
    if (outcome == kOutputFull) continue;
    output.resize(outcome == kFinished ? size : 0);
    return outcome == kFinished;
  }
}

int LZMAUncompressEx(const char* data, int length, std::vector<char>& output, int expected_size) {
  if (!data || length <= LZMA_PROPS_SIZE || expected_size < 0) return kError;
  // The decoder looks for the end marker only while it has room left.
  size_t size = static_cast<size_t>(expected_size) + 1;
  if (output.size() < size) output.resize(size);
  const LzmaOutcome outcome = DecodeLzma(data, length, output.data(), size);
  if (outcome == kFinished) return kSuccess;
  output.clear();
  return outcome == kFailed ? kError : kNotFinished;
}

}  // namespace fw::hqcompress
