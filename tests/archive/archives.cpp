#include "archives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <stdexcept>

#include "support/host.h"
#include "support/temp_folder.h"

namespace qxtest {
namespace {

constexpr unsigned kRoom = 1 << 20;

}  // namespace

std::string Noise(size_t size) {
  std::mt19937_64 random;
  std::string bytes;
  while (bytes.size() < size) {
    const uint64_t word = random();
    bytes.append(reinterpret_cast<const char*>(&word), sizeof word);
  }
  return bytes.substr(0, size);
}

std::string Prose(size_t size) {
  std::string text;
  for (int line = 0; text.size() < size; ++line) text += "line " + std::to_string(line) + "\n";
  return text.substr(0, size);
}

qx::ZipResult Add(HZIP zip, const std::wstring& name, std::string_view data) {
  if (name.ends_with(L'/')) return ZipAddFolder(zip, name.c_str());
  if (data.empty()) return ZipAddHandle(zip, name.c_str(), Pipe("").reading.Get(), 0);
  return ZipAdd(zip, name.c_str(), const_cast<char*>(data.data()), data.size());
}

std::string Finish(HZIP zip) {
  void* block = nullptr;
  unsigned long length = 0;
  EXPECT_EQ(ZipGetMemory(zip, &block, &length), qx::kZipOk);
  return {static_cast<const char*>(block), length};
}

std::string Zip(const Contents& contents, const char* password) {
  const WritingZip zip(CreateZip(nullptr, kRoom, password));
  for (const auto& [name, data] : contents) EXPECT_EQ(Add(zip.Get(), name, data), qx::kZipOk);
  return Finish(zip.Get());
}

ReadingZip Open(std::string_view archive, const char* password) {
  return ReadingZip(OpenZip(const_cast<char*>(archive.data()), archive.size(), password));
}

ZIPENTRY Describe(HZIP zip, int index) {
  ZIPENTRY entry;
  EXPECT_EQ(GetZipItem(zip, index, &entry), qx::kZipOk) << "entry " << index;
  return entry;
}

Contents Unzip(HZIP zip) {
  Contents contents;
  for (int index = 0, count = Describe(zip, -1).index; index < count; ++index) {
    const ZIPENTRY entry = Describe(zip, index);
    std::string& data = contents[entry.name];
    data.resize(entry.unc_size);
    EXPECT_EQ(UnzipItem(zip, index, data.data(), data.size()), qx::kZipOk) << entry.name;
  }
  return contents;
}

Contents ReadTree(const std::filesystem::path& folder) {
  Contents contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::wstring name = entry.path().lexically_relative(folder).generic_wstring();
    if (entry.is_directory()) {
      contents[name + L'/'] = "";
    } else {
      contents[name] = ReadBytes(entry.path());
    }
  }
  return contents;
}

std::wstring LastReadingMessage() {
  wchar_t message[MAX_PATH];
  FormatZipMessageU(qx::kZipLastResult, message, MAX_PATH);
  return message;
}

std::string LastWritingMessage() {
  char message[MAX_PATH];
  FormatZipMessageZ(qx::kZipLastResult, message, MAX_PATH);
  return message;
}

qx::ScopedKernelHandle OpenToChange(const std::filesystem::path& file) {
  return qx::ScopedKernelHandle(::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                              nullptr, OPEN_ALWAYS, 0, nullptr));
}

void SeekTo(HANDLE file, int64_t position) {
  ASSERT_TRUE(
      ::SetFilePointerEx(file, std::bit_cast<LARGE_INTEGER>(position), nullptr, FILE_BEGIN));
}

void MakeHollowFile(const std::filesystem::path& file, int64_t size) {
  WriteBytes(file, "");
  ASSERT_EQ(RunOnHost({"truncate", "--size", std::to_string(size), HostPath(file)}), 0);
}

Pipe::Pipe() { EXPECT_TRUE(::CreatePipe(reading.Receive(), writing.Receive(), nullptr, kRoom)); }

Pipe::Pipe(std::string_view data) : Pipe() {
  DWORD count;
  EXPECT_TRUE(data.empty() ||
              ::WriteFile(writing.Get(), data.data(), data.size(), &count, nullptr));
  writing.Close();
}

std::string Pipe::Drain() {
  writing.Close();
  std::string bytes;
  char piece[4096];
  for (DWORD count; ::ReadFile(reading.Get(), piece, sizeof piece, &count, nullptr);) {
    bytes.append(piece, count);
  }
  return bytes;
}

namespace {

std::filesystem::path MadeWithLinksOut(const std::filesystem::path& scratch) {
  const std::filesystem::path drive = scratch / "drive";
  const std::filesystem::path outside = scratch / "outside";
  WriteBytes(outside / "file", "outside");
  std::filesystem::create_directories(outside / "kept");
  std::filesystem::create_directories(drive / "t");
  std::filesystem::create_directories(scratch / "server" / "share");
  const std::string outside_on_host = HostPath(outside);
  const std::pair<const char*, std::string> kLinks[] = {
      {"root", HostPath(drive)},
      {"share", HostPath(scratch / "server" / "share")},
      {"out", outside_on_host},
      {"file", outside_on_host + "/file"},
      {"ghost", outside_on_host + "/ghost"}};
  for (const auto& [name, target] : kLinks) {
    if (RunOnHost({"ln", "-s", target, HostPath(drive / "t") + "/" + name}) != 0) {
      throw std::runtime_error("cannot link to " + target);
    }
  }
  return drive;
}

}  // namespace

FolderWithLinksOut::FolderWithLinksOut(const std::filesystem::path& scratch)
    : scratch_(scratch),
      roots_(MadeWithLinksOut(scratch), scratch / "server"),
      drive_root_names_(DriveRootNames()),
      share_(ReadTree(roots_.share())),
      outside_(ReadTree(scratch / "outside")) {}

std::vector<std::wstring> FolderWithLinksOut::DriveRootNames() const {
  std::vector<std::wstring> names;
  for (const auto& entry : std::filesystem::directory_iterator(roots_.drive() + L"\\")) {
    names.push_back(entry.path().filename());
  }
  std::ranges::sort(names);
  return names;
}

bool FolderWithLinksOut::NothingChangedOutside() const {
  return roots_.InPlace() && DriveRootNames() == drive_root_names_ &&
         ReadTree(roots_.share()) == share_ && ReadTree(scratch_ / "outside") == outside_;
}

bool RunPython(const std::filesystem::path& folder, const std::string& statements) {
  return RunOnHost({"env", "--chdir", HostPath(folder), "/usr/bin/python3", "-c",
                    "import io, struct, zipfile\n" + statements}) == 0;
}

bool RunShell(const std::filesystem::path& folder, const std::string& command) {
  return RunOnHost({"env", "--chdir", HostPath(folder), "sh", "-c", command}) == 0;
}

}  // namespace qxtest
