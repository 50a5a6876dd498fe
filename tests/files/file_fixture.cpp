#include "file_fixture.h"

#include "support/host.h"

namespace qx {

namespace fs = std::filesystem;

Tree SampleTree() {
  return {
      {L"说明.txt", std::string("a\0b\r\n", 5)},
      {L"한글😀.bin", std::string(70'000, 'k')},
      {L"empty\\", ""},
      {L"誠實\\", ""},
      {L"誠實\\ไทย\\", ""},
      {L"誠實\\ไทย\\nothing", ""},
      {L"誠實\\数据.dat", "data"},
  };
}

std::wstring FilesTest::Text(const std::wstring& name) const {
  return name.empty() ? folder_.path().native() : folder_.path().native() + L'\\' + name;
}

bool FilesTest::Exists(const std::wstring& name) const {
  return ::GetFileAttributesW(Text(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void FilesTest::Write(const std::wstring& name, const std::string& bytes) const {
  qxtest::WriteBytes(Text(name), bytes);
}

Tree FilesTest::ReadTree(const std::wstring& folder) const {
  const std::wstring root = Text(folder);
  Tree tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::wstring name = entry.path().native().substr(root.size() + 1);
    if (entry.is_directory()) {
      tree[name + L'\\'];
    } else {
      tree[name] = qxtest::ReadBytes(entry.path());
    }
  }
  return tree;
}

void FilesTest::WriteTree(const std::wstring& folder, const Tree& tree) const {
  fs::create_directories(Text(folder));
  for (const auto& [name, bytes] : tree) {
    const fs::path path = fs::path(Text(folder)) / name;
    if (name.ends_with(L'\\')) {
      fs::create_directories(path);
    } else {
      qxtest::WriteBytes(path, bytes);
    }
  }
}

void FilesTest::LinkFolder(const std::wstring& link, const std::wstring& target) const {
  ASSERT_EQ(
      qxtest::RunOnHost({"ln", "-s", qxtest::HostPath(Text(target)), qxtest::HostPath(Text(link))}),
      0);
}

ScopedKernelHandle FilesTest::Hold(const std::wstring& name) const {
  ScopedKernelHandle file(
      ::CreateFileW(Text(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_TRUE(file);
  return file;
}

}  // namespace qx
