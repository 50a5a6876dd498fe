#pragma once

#include <ostream>
#include <string>

#include "qxutil/files/file_path.h"
#include "support/folder_fixture.h"

namespace qx {

using qxtest::kFullDevice;
using qxtest::kUnreadableFile;
using qxtest::SampleTree;
using qxtest::Tree;

inline void PrintTo(const FilePath& path, std::ostream* out) { *out << path.AsUTF8Unsafe(); }

class FilesTest : public qxtest::FolderTest {
 protected:
  FilePath Path(const std::wstring& name = {}) const { return FilePath(Text(name)); }
};

}  // namespace qx
