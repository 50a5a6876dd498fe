#include "qxutil/archive/data_compressor.h"

#include <gtest/gtest.h>

#include "archives.h"
#include "support/mutation.h"
#include "support/temp_folder.h"

namespace qxtest {
namespace {

using namespace fw::hqcompress;
using namespace std::string_literals;

using Bytes = std::vector<char>;
using Coder = bool (*)(const char*, int, Bytes&);

constexpr size_t kMiB = 1 << 20;

// The result of a call that has to succeed.
std::string Code(Coder coder, std::string_view input) {
  Bytes output = {'o', 'l', 'd'};
  EXPECT_TRUE(coder(input.data(), input.size(), output));
  return {output.begin(), output.end()};
}

TEST(DataCompressor, NoDataFailsAndLeavesTheOutputAlone) {
  for (const auto& [data, length] :
       {std::pair<const char*, int>{nullptr, 9}, {"a", 0}, {"a", -1}}) {
    Bytes output = {'x'};
    for (const Coder coder : {LZ4Compress, LZ4Uncompress, LZMACompress, LZMAUncompress}) {
      EXPECT_FALSE(coder(data, length, output));
    }
    EXPECT_EQ(LZMAUncompressEx(data, length, output, 10), -1);
    EXPECT_EQ(output, Bytes{'x'});
  }
}

TEST(DataCompressor, BothFormsRoundTrip) {
  for (const std::string& data : {"a"s, Prose(100), Noise(70'000), std::string(kMiB, 'z')}) {
    EXPECT_TRUE(Code(LZ4Uncompress, Code(LZ4Compress, data)) == data) << data.size();
    EXPECT_TRUE(Code(LZMAUncompress, Code(LZMACompress, data)) == data) << data.size();
  }
}

TEST(DataCompressor, TheLz4FormIsABareBlock) {
  EXPECT_EQ(Code(LZ4Compress, "abc"), "\x30"s + "abc");
  // Two literals, eight bytes from two back, and five literals.
  EXPECT_EQ(Code(LZ4Uncompress, "\x24xy\x02\x00\x50"s + "12345"), "xyxyxyxyxy12345");
}

TEST(DataCompressor, Lz4ServesUpTo30MiB) {
  // The guesses are 15 MiB and then the limit.
  const std::string data = Noise(3 * kMiB) + std::string(27 * kMiB, 'z');
  EXPECT_TRUE(Code(LZ4Uncompress, Code(LZ4Compress, data)) == data);

  Bytes output = {'x'};
  EXPECT_FALSE(LZ4Compress(data.c_str(), data.size() + 1, output));
  const std::string too_large =
      "\x1Fz\x01\x00"s + std::string(30 * kMiB / 255 + 1, '\xFF') + "\x00\x50"s + "12345";
  EXPECT_FALSE(LZ4Uncompress(too_large.data(), too_large.size(), output));
  EXPECT_EQ(output, Bytes{'x'});
}

TEST(DataCompressor, PythonReadsOurLzmaFormAndWeReadIts) {
  const TempFolder folder;
  const std::string data = Prose(100'000);
  WriteBytes(folder / "data", data);
  WriteBytes(folder / "ours", Code(LZMACompress, data));
  ASSERT_TRUE(RunPython(folder.path(), R"(
import lzma
data, ours = open('data', 'rb').read(), open('ours', 'rb').read()
assert ours[:5] == b'\x5D\x00\x40\x00\x00'
assert lzma.decompress(ours[:5] + b'\xFF' * 8 + ours[5:], lzma.FORMAT_ALONE) == data
theirs = lzma.compress(data, lzma.FORMAT_ALONE)
open('theirs', 'wb').write(theirs[:5] + theirs[13:])
)"));
  EXPECT_TRUE(Code(LZMAUncompress, ReadBytes(folder / "theirs")) == data);
}

TEST(DataCompressor, CutLzmaDataIsToldFromDamagedData) {
  const std::string packed = Code(LZMACompress, Prose(300));
  for (size_t length = 1; length < packed.size(); ++length) {
    Bytes output;
    EXPECT_FALSE(LZMAUncompress(packed.data(), length, output)) << length;
    EXPECT_EQ(output.size(), length <= 5 ? length : 0);
    EXPECT_EQ(LZMAUncompressEx(packed.data(), length, output, 300), length <= 5 ? -1 : 1) << length;
  }

  // Every stream begins with a zero byte.
  std::string damaged = packed;
  damaged[5] = 1;
  Bytes output;
  EXPECT_EQ(LZMAUncompressEx(damaged.data(), damaged.size(), output, 300), -1);
}

TEST(DataCompressor, LzmaWithAnExpectedSize) {
  const std::string data = Prose(1000);
  const std::string packed = Code(LZMACompress, data);
  const struct {
    size_t size_before;
    int expected_size;
    int result;
    size_t size_after;
  } kCases[] = {{0, 1000, 0, 1001}, {3, 1000, 0, 1001}, {5000, 1000, 0, 5000}, {0, 2000, 0, 2001},
                {0, 999, 1, 0},     {5000, 10, 1, 0},   {3, -1, -1, 3}};
  for (const auto& [size_before, expected_size, result, size_after] : kCases) {
    SCOPED_TRACE(testing::Message() << size_before << " " << expected_size);
    Bytes output(size_before);
    EXPECT_EQ(LZMAUncompressEx(packed.data(), packed.size(), output, expected_size), result);
    EXPECT_EQ(output.size(), size_after);
    EXPECT_EQ(std::string_view(output.data(), output.size()).starts_with(data), result == 0);
  }
}

TEST(DataCompressor, MutatedInputGivesAResultOrTheDocumentedFailure) {
  const std::string data = Prose(400) + Noise(30);
  ForEachMutation({Code(LZ4Compress, data), Code(LZMACompress, data)}, [&](std::string_view input) {
    Bytes lz4, lzma, sized;
    const bool expanded = LZ4Uncompress(input.data(), input.size(), lz4);
    EXPECT_EQ(expanded, !lz4.empty());

    const bool decoded = LZMAUncompress(input.data(), input.size(), lzma);
    EXPECT_TRUE(decoded || lzma.empty() || input.size() <= 5);
    const int result = LZMAUncompressEx(input.data(), input.size(), sized, data.size());
    EXPECT_EQ(result == 0, decoded && lzma.size() <= data.size());
    EXPECT_EQ(sized.size(), result == 0 ? data.size() + 1 : 0);
  });
}

}  // namespace
}  // namespace qxtest
