#pragma once

// Making, reading and taking apart the archives of these tests.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "qxutil/archive/zip_reading.h"
#include "qxutil/archive/zip_writing.h"
#include "qxutil/base/scoped_resource.h"
#include "support/mapped_roots.h"

namespace qxtest {

using ReadingZip = qx::ScopedResource<HZIP, ::CloseZipU>;
using WritingZip = qx::ScopedResource<HZIP, ::CloseZipZ>;

/// Data by name. The name of a folder ends in '/'.
using Contents = std::map<std::wstring, std::string>;

inline constexpr std::string_view kLocalHeader = "PK\3\4";
inline constexpr std::string_view kCentralHeader = "PK\1\2";
inline constexpr std::string_view kEndRecord = "PK\5\6";

/// Bytes that do not compress, and text that does. The same on every run.
std::string Noise(size_t size);
std::string Prose(size_t size);

qx::ZipResult Add(HZIP zip, const std::wstring& name, std::string_view data);

/// Ends an archive in memory, and copies it.
std::string Finish(HZIP zip);

/// The archive that our writer makes in memory.
std::string Zip(const Contents& contents, const char* password = nullptr);

ReadingZip Open(std::string_view archive, const char* password = nullptr);
ZIPENTRY Describe(HZIP zip, int index);

/// Extracts every entry to memory.
Contents Unzip(HZIP zip);

/// Everything below a folder, by relative name.
Contents ReadTree(const std::filesystem::path& folder);

/// A folder "t" on a mapped drive of its own, whose links lead out of it: "root" to the drive's
/// root, "share" to the share's root, "out" to a folder elsewhere, "file" to a file there and
/// "ghost" to nothing there. The links are made by the host. Throws if it cannot arrange that.
class FolderWithLinksOut {
 public:
  explicit FolderWithLinksOut(const std::filesystem::path& scratch);

  /// "Q:\t" or the like.
  std::wstring folder() const { return roots_.drive() + L"\\t"; }

  /// True if the mapping still holds and nothing outside the folder has changed. Check the mapping
  /// before every call that may write through a link.
  bool InPlace() const { return roots_.InPlace(); }
  bool NothingChangedOutside() const;

 private:
  std::vector<std::wstring> DriveRootNames() const;

  const std::filesystem::path scratch_;
  const MappedRoots roots_;
  const std::vector<std::wstring> drive_root_names_;
  const Contents share_, outside_;
};

/// The message for the last result of reading, or of writing.
std::wstring LastReadingMessage();
std::string LastWritingMessage();

qx::ScopedKernelHandle OpenToChange(const std::filesystem::path& file);
void SeekTo(HANDLE file, int64_t position);

/// Creates a file of zeros without writing them.
void MakeHollowFile(const std::filesystem::path& file, int64_t size);

/// A pipe that holds all that a test writes to it, so that one thread can serve both ends.
struct Pipe {
  Pipe();

  /// Makes one that gives `data` and then ends.
  explicit Pipe(std::string_view data);

  /// Closes the writing end, and reads all that is left.
  std::string Drain();

  qx::ScopedKernelHandle reading;
  qx::ScopedKernelHandle writing;
};

/// Runs Python statements in `folder`, with io, struct and zipfile imported. True unless one fails.
bool RunPython(const std::filesystem::path& folder, const std::string& statements);

/// The same for a shell command.
bool RunShell(const std::filesystem::path& folder, const std::string& command);

}  // namespace qxtest
