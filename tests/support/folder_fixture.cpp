/*
 * Turns folder trees into maps and back, and gives tests a folder of their own with helpers that
 * take names relative to it. Reading and writing use the same form, so a test can write a tree,
 * run an operation and compare what it reads back.
 */
#include "support/folder_fixture.h"

#include "support/child_process.h"
#include "support/host.h"

namespace qxtest {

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

Tree ReadTreeIn(const fs::path& folder) {
  const std::wstring root = folder.native();
  Tree tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    // One more than the root's length skips the separator: below "C:\t", "C:\t\a\b" becomes "a\b".
    const std::wstring name = entry.path().native().substr(root.size() + 1);
    if (entry.is_directory()) {
      // Indexing alone creates the entry, with empty bytes.
      tree[name + L'\\'];
    } else {
      tree[name] = ReadBytes(entry.path());
    }
  }
  return tree;
}

void WriteTreeIn(const fs::path& folder, const Tree& tree) {
  fs::create_directories(folder);
  // The map sorts "a\" before "a\b", so a listed folder exists before its files are written.
  for (const auto& [name, bytes] : tree) {
    const fs::path path = folder / name;
    if (name.ends_with(L'\\')) {
      fs::create_directories(path);
    } else {
      WriteBytes(path, bytes);
    }
  }
}

std::wstring FolderTest::Text(const std::wstring& name) const {
  return name.empty() ? folder_.path().native() : folder_.path().native() + L'\\' + name;
}

bool FolderTest::Exists(const std::wstring& name) const {
  return ::GetFileAttributesW(Text(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void FolderTest::Write(const std::wstring& name, const std::string& bytes) const {
  WriteBytes(Text(name), bytes);
}

Tree FolderTest::ReadTree(const std::wstring& folder) const { return ReadTreeIn(Text(folder)); }

void FolderTest::WriteTree(const std::wstring& folder, const Tree& tree) const {
  WriteTreeIn(Text(folder), tree);
}

void FolderTest::LinkFolder(const std::wstring& link, const std::wstring& target) const {
  // ASSERT_EQ leaves only this function, and the calling test goes on.
  ASSERT_EQ(RunOnHost({"ln", "-s", HostPath(Text(target)), HostPath(Text(link))}), 0);
}

qx::ScopedKernelHandle FolderTest::Hold(const std::wstring& name) const {
  qx::ScopedKernelHandle file(
      ::CreateFileW(Text(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_TRUE(file);
  return file;
}

bool FolderTest::InInstallation(const std::wstring& home, ProcessSetting setting) const {
  // The new process must go straight to its case, not copy the program and start yet another.
  if (IsFreshProcess()) return true;
  setting.program = Text(home + L"\\bin\\client.exe");
  fs::create_directories(setting.program.parent_path());
  fs::copy_file(ThisProgram(), setting.program);
  return InFreshProcess(setting);
}

}  // namespace qxtest
