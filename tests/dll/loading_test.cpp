#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>

#include "support/child_process.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::set<fs::path> Contents(const fs::path& folder) {
  return {fs::recursive_directory_iterator(folder), {}};
}

TEST(Loading, StartsNoThreadCreatesNoFileAndUnloadsCleanly) {
  // A file beside the program, or in its current folder, would land in this one.
  const qxtest::TempFolder folder;
  const fs::path build = qxtest::ThisProgram().parent_path();
  fs::create_directory(folder / "bin");
  for (const char* name : {"load_probe.exe", "qxutil.dll", "libstdc++-6.dll", "libgcc_s_seh-1.dll",
                           "libwinpthread-1.dll"}) {
    fs::copy_file(build / name, folder / "bin" / name);
  }
  const std::set<fs::path> before = Contents(folder.path());

  const fs::path previous = fs::current_path();
  fs::current_path(folder.path());
  qxtest::ChildProcess probe(folder / "bin" / "load_probe.exe");
  fs::current_path(previous);

  EXPECT_EQ(probe.Wait(), 0u);
  EXPECT_EQ(probe.Output(), "");
  EXPECT_EQ(Contents(folder.path()), before);
}

TEST(Loading, CanBeLoadedUsedAndUnloadedManyTimes) {
  const qxtest::TempFolder folder;
  qxtest::ChildProcess probe(qxtest::ThisProgram().replace_filename("reload_probe.exe"),
                             L'"' + folder.path().native() + L'"');
  EXPECT_EQ(probe.Wait(), 0u);
  EXPECT_EQ(probe.Output(), "");
}

}  // namespace
