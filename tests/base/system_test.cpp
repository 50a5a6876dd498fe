/*
 * Tests how Windows versions are classified and how the path of a loaded module is found. The
 * classification is fed plain numbers, while the path tests compare with the running program and
 * with a DLL copied to a very long path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/module_path.h"
#include "base/os_classification.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows_version.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace qx {
namespace {

TEST(WindowsVersion, ClassifiesVersionNumbers) {
  // Unlisted minor versions fall back to the newest known one of their major version: 5.3 counts
  // as 5.2, giving 2. Version 4.10 gives 0, as 5.0 does.
  const struct {
    DWORD major, minor;
    int version;
  } kCases[] = {{4, 10, 0}, {5, 0, 0}, {5, 1, 1}, {5, 2, 2}, {5, 3, 2},
                {6, 0, 3},  {6, 1, 4}, {6, 2, 5}, {6, 3, 5}, {10, 0, 6}};
  for (const auto& [major, minor, version] : kCases) {
    EXPECT_EQ(detail::ClassifyVersion(major, minor), version) << major << '.' << minor;
  }
}

TEST(WindowsVersion, DescribesThisSystem) {
  EXPECT_GE(win::GetVersion(), win::kVersionWindows8);
  EXPECT_EQ(win::OSInfo::GetInstance()->architecture(), win::kArchitectureX64);
}

TEST(ModulePath, NamesTheExecutable) {
  EXPECT_EQ(detail::ModulePath(), qxtest::ThisProgram());
  EXPECT_EQ(detail::ModuleFolder(), qxtest::ThisProgram().parent_path().wstring() + L'\\');
  // No module lies at address 65536, and a failed lookup gives an empty path.
  EXPECT_EQ(detail::ModulePath(reinterpret_cast<HMODULE>(1 << 16)), L"");
}

TEST(ModulePath, GrowsBeyondMaxPath) {
  const qxtest::TempFolder temp;
  // The prefix lifts the MAX_PATH limit of 260 characters. The length is split between folder and
  // file because a single name may have at most 255.
  const std::wstring folder = LR"(\\?\)" + (temp / std::wstring(200, L'd')).wstring();
  const std::wstring tail = L'\\' + std::wstring(200, L'm') + L".dll";
  const std::wstring copy = folder + tail;
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(::CopyFileW((detail::ModuleFolder() + L"qxutil.dll").c_str(), copy.c_str(), TRUE));
  {
    // The module must be unloaded at the end of this block, since a loaded DLL cannot be deleted.
    const ScopedModule module(::LoadLibraryW(copy.c_str()));
    ASSERT_TRUE(module);
    // A path cut off at a fixed buffer size would lose this ending.
    EXPECT_TRUE(detail::ModulePath(module.Get()).ends_with(tail));
  }
  ::DeleteFileW(copy.c_str());
  ::RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace qx
