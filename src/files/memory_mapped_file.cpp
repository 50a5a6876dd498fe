#include "qxutil/files/memory_mapped_file.h"

#include <utility>

#include "files/platform_file_io.h"

namespace qx::file_util {
namespace {

PlatformFile OpenToMap(const FilePath& path) {
  return CreatePlatformFile(path, PLATFORM_FILE_OPEN_EXISTING | PLATFORM_FILE_READ, nullptr,
                            nullptr);
}

}  // namespace

MemoryMappedFile::MemoryMappedFile() = default;

MemoryMappedFile::~MemoryMappedFile() = default;

bool MemoryMappedFile::Initialize(const FilePath& path) {
  return !IsValid() && MapFileToMemory(OpenToMap(path), /*section_flags=*/0);
}

bool MemoryMappedFile::Initialize(PlatformFile file) {
  return !IsValid() && MapFileToMemory(file, /*section_flags=*/0);
}

bool MemoryMappedFile::InitializeAsImageSection(const FilePath& path) {
  return !IsValid() && MapFileToMemory(OpenToMap(path), SEC_IMAGE);
}

bool MemoryMappedFile::MapFileToMemory(PlatformFile file, DWORD section_flags) {
  ScopedKernelHandle owned(file);
  LARGE_INTEGER size;
  if (!owned || !::GetFileSizeEx(file, &size) || size.QuadPart >= INVALID_FILE_SIZE) return false;

  // The view keeps the section alive.
  const ScopedKernelHandle section(
      ::CreateFileMappingW(file, nullptr, PAGE_READONLY | section_flags, 0, 0, nullptr));
  if (!section) return false;
  view_.Set(::MapViewOfFile(section.Get(), FILE_MAP_READ, 0, 0, 0));
  if (!view_) return false;

  file_ = std::move(owned);
  length_ = static_cast<size_t>(size.QuadPart);
  return true;
}

}  // namespace qx::file_util
