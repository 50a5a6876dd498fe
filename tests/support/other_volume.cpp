#include "support/other_volume.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "support/host.h"
#include "support/temp_folder.h"

namespace qxtest {
namespace {

namespace fs = std::filesystem;

constexpr wchar_t kSharedMemoryFolder[] = LR"(Z:\dev\shm)";

// The host's rm follows no link.
void RemoveOnHost(const fs::path& folder) { RunOnHost({"rm", "-rf", "--", HostPath(folder)}); }

}  // namespace

FolderOnAnotherVolume::FolderOnAnotherVolume(const fs::path& beside) {
  static std::atomic<int> count = 0;
  const std::wstring prefix = L"qxtest-" + std::to_wstring(::GetCurrentProcessId()) + L"-";
  fs::path folder;
  // A crashed run may have left folders under the same process id.
  do {
    folder = fs::path(kSharedMemoryFolder) / (prefix + std::to_wstring(count++));
  } while (!::CreateDirectoryW(folder.c_str(), nullptr) &&
           ::GetLastError() == ERROR_ALREADY_EXISTS);
  if (::GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  // Only a volume that a file cannot be renamed onto will do.
  const fs::path probe = beside / L"volume probe";
  WriteBytes(probe, "");
  const bool renamed = ::MoveFileExW(probe.c_str(), (folder / L"probe").c_str(), 0);
  const bool elsewhere = !renamed && ::GetLastError() == ERROR_NOT_SAME_DEVICE;
  ::DeleteFileW(probe.c_str());
  if (elsewhere) {
    path_ = folder;
  } else {
    RemoveOnHost(folder);
  }
}

FolderOnAnotherVolume::~FolderOnAnotherVolume() {
  if (!path_.empty()) RemoveOnHost(path_);
}

}  // namespace qxtest
