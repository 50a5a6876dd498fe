/*
 * Times the archive writer and reader against bare zlib doing the same deflate or inflate plus a
 * CRC-32, so the ratio shows what the archive format costs on top. The walk comparison sets the
 * library against itself at two entry counts, and folder extraction is set against a plain loop of
 * Win32 calls. All content is cut from one text that Data() builds on first use. Archives kept in
 * function statics survive when the benchmark library calls a function again to settle its
 * iteration count.
 */
#include <zlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>

#include "qxutil/archive/zip_folders.h"
#include "qxutil/archive/zip_reading.h"
#include "qxutil/archive/zip_writing.h"
#include "qxutil/base/scoped_resource.h"
#include "support/comparison.h"

namespace {

// 64 MiB, or 67,108,864 bytes. It also sizes the buffers that archives are written into, so an
// archive has to fit within it.
constexpr unsigned kDataSize = 64 << 20;
// These two settings reach only the zlib side, since CreateZip is given no level. The write ratio
// compares like with like only while they match what the library uses.
constexpr int kLevel = 8;
constexpr int kMemoryLevel = 8;

// Words from a small vocabulary. They deflate quickly, which leaves our own work more to show.
std::string& Data() {
  static std::string data = [] {
    // Default construction uses a fixed seed, so the text is the same in every run.
    std::mt19937 random;
    std::array<std::string, 512> words;
    // Lengths run from 4 to 27, and characters from '0' (48) to 'z' (48 + 74 = 122).
    for (std::string& word : words) {
      std::generate_n(std::back_inserter(word), 4 + random() % 24,
                      [&] { return static_cast<char>('0' + random() % 75); });
    }
    std::string text;
    while (text.size() < kDataSize) text += words[random() % words.size()];
    // The last word can overshoot the target by up to 26 bytes.
    text.resize(kDataSize);
    return text;
  }();
  return data;
}

Bytef* BytesOf(std::string& text) { return reinterpret_cast<Bytef*>(text.data()); }

// Writes `count` entries that each hold `data` into `room`, and returns the archive's size.
size_t WriteArchive(std::string& data, int count, std::string& room) {
  const HZIP zip = CreateZip(room.data(), room.size(), nullptr);
  for (int i = 0; i < count; ++i) ZipAdd(zip, std::to_wstring(i).c_str(), data.data(), data.size());
  unsigned long size = 0;
  // Asked for while the handle is still open. The block pointer is not needed, as the caller
  // already holds `room`.
  ZipGetMemory(zip, nullptr, &size);
  CloseZipZ(zip);
  return size;
}

std::string MakeArchive(std::string& data, int count) {
  // The string first serves as the full-size room and is then cut to the bytes used.
  std::string archive(kDataSize, '\0');
  archive.resize(WriteArchive(data, count, archive));
  return archive;
}

void ExtractAll(benchmark::State& state, std::string& archive, size_t entry_size) {
  std::string room(entry_size, '\0');
  for (auto _ : state) {
    const HZIP zip = OpenZip(archive.data(), archive.size(), nullptr);
    ZIPENTRY whole, entry;
    // Index -1 asks about the archive as a whole, and `index` then holds the entry count.
    // Requiring more than zero makes an empty archive an error instead of a very fast pass.
    bool ok = GetZipItem(zip, -1, &whole) == qx::kZipOk && whole.index > 0;
    for (int index = 0; ok && index < whole.index; ++index) {
      ok = GetZipItem(zip, index, &entry) == qx::kZipOk &&
           UnzipItem(zip, index, room.data(), room.size()) == qx::kZipOk;
    }
    CloseZipU(zip);
    if (!ok) state.SkipWithError("the archive did not extract");
  }
}

size_t Deflate(std::string& data, std::string& room) {
  // Zeroed allocator fields make zlib use its default allocator.
  z_stream stream = {};
  // Negative window bits give a raw deflate stream without the zlib header and trailer, which is
  // how zip entries hold their data.
  deflateInit2(&stream, kLevel, Z_DEFLATED, -MAX_WBITS, kMemoryLevel, Z_DEFAULT_STRATEGY);
  stream.next_in = BytesOf(data);
  stream.avail_in = data.size();
  stream.next_out = BytesOf(room);
  stream.avail_out = room.size();
  // Input and room are both supplied whole, so one call with Z_FINISH can complete the stream.
  deflate(&stream, Z_FINISH);
  deflateEnd(&stream);
  // A zip entry carries the CRC-32 of its uncompressed bytes, so the peer pays for one too.
  benchmark::DoNotOptimize(crc32(0, BytesOf(data), data.size()));
  return stream.total_out;
}

void WriteOurs(benchmark::State& state) {
  std::string& data = Data();
  std::string room(kDataSize, '\0');
  for (auto _ : state) WriteArchive(data, 1, room);
}

void WriteZlib(benchmark::State& state) {
  std::string& data = Data();
  std::string room(kDataSize, '\0');
  for (auto _ : state) Deflate(data, room);
}

void ExtractOurs(benchmark::State& state) {
  static std::string archive = MakeArchive(Data(), 1);
  ExtractAll(state, archive, kDataSize);
}

void ExtractZlib(benchmark::State& state) {
  static std::string deflated(kDataSize, '\0');
  // Initialised after `deflated`, which it fills; the order of these two statics matters.
  static const size_t deflated_size = Deflate(Data(), deflated);
  std::string room(kDataSize, '\0');
  for (auto _ : state) {
    z_stream stream = {};
    inflateInit2(&stream, -MAX_WBITS);
    stream.next_in = BytesOf(deflated);
    stream.avail_in = deflated_size;
    stream.next_out = BytesOf(room);
    stream.avail_out = room.size();
    inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    benchmark::DoNotOptimize(crc32(0, BytesOf(room), room.size()));
  }
}

// The count is a template parameter so that each instantiation has its own static archive.
template <int kCount>
void WalkEntries(benchmark::State& state) {
  static std::string data = Data().substr(0, 200);
  static std::string archive = MakeArchive(data, kCount);
  ExtractAll(state, archive, data.size());
}

// Extraction to a folder: an archive of kFolders folders of kFilesEach small files, on disk.
constexpr int kFolders = 200;
// 200 folders and 2,000 files make 2,200 entries.
constexpr int kFilesEach = 10;
constexpr size_t kSmallFileSize = 2000;

const std::filesystem::path& BenchFolder() {
  static const std::filesystem::path folder = [] {
    // The process id keeps two running copies of the program out of each other's folder.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("qxbench-archive-" + std::to_string(::GetCurrentProcessId()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

const std::wstring& FolderArchive() {
  static const std::wstring name = [] {
    std::string data = Data().substr(0, kSmallFileSize);
    std::string room(kDataSize, '\0');
    const HZIP zip = CreateZip(room.data(), room.size(), nullptr);
    for (int folder = 0; folder < kFolders; ++folder) {
      const std::wstring prefix = L"d" + std::to_wstring(folder) + L"/";
      // The folder's entry goes in before its files, because ExtractToFolderPeer makes a folder
      // when it meets the entry and then creates files inside it.
      ZipAddFolder(zip, prefix.c_str());
      for (int file = 0; file < kFilesEach; ++file) {
        ZipAdd(zip, (prefix + L"f" + std::to_wstring(file)).c_str(), data.data(), data.size());
      }
    }
    void* block = nullptr;
    unsigned long size = 0;
    ZipGetMemory(zip, &block, &size);
    const std::wstring path = (BenchFolder() / "folders.zip").wstring();
    // Opened without sharing. The handle closes as the lambda returns, before a caller can use the
    // path.
    const qx::ScopedKernelHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    ::WriteFile(file.Get(), block, size, &written, nullptr);
    // Closed after the write, since `block` was obtained through this handle.
    CloseZipZ(zip);
    return path;
  }();
  return name;
}

template <class Extract>
void ExtractToFolder(benchmark::State& state, Extract extract) {
  const std::filesystem::path target = BenchFolder() / "target";
  for (auto _ : state) {
    // Emptying the target is off the clock, and gives each iteration the same empty folder to
    // fill.
    state.PauseTiming();
    std::filesystem::remove_all(target);
    std::filesystem::create_directories(target);
    state.ResumeTiming();
    if (!extract(FolderArchive(), target.wstring())) state.SkipWithError("no extraction");
  }
  std::filesystem::remove_all(target);
}

void ExtractToFolderOurs(benchmark::State& state) {
  ExtractToFolder(state, [](const std::wstring& archive, const std::wstring& target) {
    return fw::ExtractZipToDir(archive, target, nullptr) == qx::kZipOk;
  });
}

// Each entry made by its full name, as a plain extraction would.
void ExtractToFolderPeer(benchmark::State& state) {
  std::string room(kSmallFileSize, '\0');
  ExtractToFolder(state, [&](const std::wstring& archive, const std::wstring& target) {
    const HZIP zip = OpenZip(archive.c_str(), nullptr);
    ZIPENTRY whole, entry;
    bool ok = GetZipItem(zip, -1, &whole) == qx::kZipOk;
    for (int index = 0; ok && index < whole.index; ++index) {
      ok = GetZipItem(zip, index, &entry) == qx::kZipOk;
      // Win32 accepts both slashes, so a name such as d7/f3 can follow the backslash unchanged.
      const std::wstring path = target + L"\\" + entry.name;
      if (entry.attr & FILE_ATTRIBUTE_DIRECTORY) {
        ::CreateDirectoryW(path.c_str(), nullptr);
        continue;
      }
      ok = ok && UnzipItem(zip, index, room.data(), room.size()) == qx::kZipOk;
      const qx::ScopedKernelHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                                      CREATE_ALWAYS, entry.attr, nullptr));
      DWORD written = 0;
      ok = ok && file && ::WriteFile(file.Get(), room.data(), entry.unc_size, &written, nullptr) &&
           ::SetFileTime(file.Get(), &entry.ctime, &entry.atime, &entry.mtime);
    }
    CloseZipU(zip);
    return ok;
  });
}

const qxbench::Comparison kWrite("archive/write", 1.15, WriteOurs, WriteZlib);
const qxbench::Comparison kExtract("archive/extract", 1.15, ExtractOurs, ExtractZlib);
const qxbench::Comparison kExtractToFolder("archive/extract_to_folder", 1.3, ExtractToFolderOurs,
                                           ExtractToFolderPeer);
// Ten times the entries should take about ten times as long, and 13 leaves some slack. A lookup
// that rescanned from the first entry would approach a hundred times.
const qxbench::Comparison kWalk("archive/ten_times_the_entries", 13, WalkEntries<20'000>,
                                WalkEntries<2'000>);

}  // namespace
