#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "qxutil/base/scoped_resource.h"
#include "support/fresh_process.h"
#include "support/temp_folder.h"

namespace qxtest {

/// The entries below a folder by relative name, with each file's bytes. A folder's name ends in
/// '\'.
using Tree = std::map<std::wstring, std::string>;

/// Every write to it fails for lack of space.
inline constexpr wchar_t kFullDevice[] = LR"(Z:\dev\full)";

/// It opens, but its first read fails.
inline constexpr wchar_t kUnreadableFile[] = LR"(Z:\proc\self\mem)";

/// Chinese names, one whose second byte in code page 936 is '\', and some outside that code page.
Tree SampleTree();

/// What is below `folder`, and writing that into a folder, which is made if missing.
Tree ReadTreeIn(const std::filesystem::path& folder);
void WriteTreeIn(const std::filesystem::path& folder, const Tree& tree);

/// Gives each case an empty folder. Names are relative to it.
class FolderTest : public testing::Test {
 protected:
  std::wstring Text(const std::wstring& name = {}) const;

  bool Exists(const std::wstring& name) const;
  std::string Read(const std::wstring& name) const { return ReadBytes(Text(name)); }
  void Write(const std::wstring& name, const std::string& bytes = {}) const;

  Tree ReadTree(const std::wstring& folder = {}) const;
  void WriteTree(const std::wstring& folder, const Tree& tree) const;

  /// Wine cannot remove such a link again, so deleting one has to fail there.
  void LinkFolder(const std::wstring& link, const std::wstring& target) const;

  /// Keeps everybody else from opening or deleting the file.
  qx::ScopedKernelHandle Hold(const std::wstring& name) const;

  /// As InFreshProcess(), for a copy of this program at <home>\bin\client.exe.
  bool InInstallation(const std::wstring& home, ProcessSetting setting = {}) const;

 private:
  TempFolder folder_;
};

}  // namespace qxtest
