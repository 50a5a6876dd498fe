#include "archive/zip_reader.h"

#include <algorithm>
#include <array>

#include "archive/zip_names.h"
#include "archive/zip_target_folders.h"
#include "archive/zip_times.h"
#include "files/entries.h"
#include "files/path_text.h"
#include "files/system_folders.h"
#include "files/whole_file.h"

namespace qx::detail::zip {
namespace {

constexpr int kWholeArchive = -1;
constexpr int kNoIndex = -1;

// The systems whose archivers fill in the Windows half of the external attributes.
constexpr uint8_t kHostsWithWindowsAttributes[] = {0, 7, 11, 14};

DWORD WindowsAttributes(const CentralHeader& header) {
  const uint32_t stored = header.external_attributes;
  if (std::ranges::count(kHostsWithWindowsAttributes, header.host_system) > 0) {
    return stored & kWindowsAttributes;
  }
  return FILE_ATTRIBUTE_ARCHIVE | (stored & kUnixFolder ? FILE_ATTRIBUTE_DIRECTORY : 0) |
         (stored & kOwnerMayWrite ? 0 : FILE_ATTRIBUTE_READONLY);
}

bool Agree(const LocalHeader& local, const LocalHeader& listed) {
  return local.method == listed.method && local.name_length == listed.name_length &&
         ((local.flags & kDescriptorFlag) != 0 || local.data == listed.data);
}

ZIPENTRY EmptyDescription(int index) {
  ZIPENTRY description = {};
  description.index = index;
  return description;
}

ZIPENTRY MakeDescription(int index, const ListedEntry& listed, std::string_view local_extra_field) {
  const LocalHeader& header = listed.header.entry;
  EntryTimes times = EntryTimes::AllAt(FromDosTime(header.modified));
  ApplyTimestamp(local_extra_field, times);

  ZIPENTRY description = {.index = index,
                          .name = {},
                          .attr = WindowsAttributes(listed.header),
                          .atime = times.accessed.ToFileTime(),
                          .ctime = times.created.ToFileTime(),
                          .mtime = times.modified.ToFileTime(),
                          .comp_size = static_cast<long>(header.data.compressed_size),
                          .unc_size = static_cast<long>(header.data.size)};
  CleanName(DecodeName(listed.name)).copy(description.name, kMaxNameLength);
  return description;
}

ZipResult CopyToFile(EntryDecoder& decoder, const ZIPENTRY& description, HANDLE file) {
  std::array<char, kPieceSize> buffer;
  for (ZipResult result = kZipMoreData; result != kZipOk;) {
    const size_t count = std::min(buffer.size(), decoder.remaining());
    result = decoder.Read(buffer);
    if (result == kZipDataError) return result;
    if (!WriteAll(file, {buffer.data(), count})) return kZipWriteFailed;
  }
  // A pipe has no times, which is no failure.
  ::SetFileTime(file, &description.ctime, &description.atime, &description.mtime);
  return kZipOk;
}

}  // namespace

Reader::Reader(Input input, Directory directory, std::string_view password)
    : input_(std::move(input)), directory_(std::move(directory)), password_(password) {
  SetBaseFolder(CurrentFolder());
}

ZipResult Reader::Describe(int index, ZIPENTRY& description) {
  if (index != kWholeArchive && !HasIndex(index)) return kZipBadArgument;
  partial_.reset();
  if (index == kWholeArchive) {
    description = EmptyDescription(directory_.count);
    return kZipOk;
  }
  CheckedEntry entry;
  const ZipResult result = Check(index, entry);
  description = entry.description;
  return result;
}

ZipResult Reader::Find(std::wstring_view name, bool ignore_case, int* index,
                       ZIPENTRY* description) {
  const std::optional<int> found = directory_.Find(name, ignore_case);
  if (index) *index = found.value_or(kNoIndex);
  if (found) {
    partial_.reset();
    return description ? Describe(*found, *description) : kZipOk;
  }
  if (description) *description = EmptyDescription(kNoIndex);
  return kZipEntryNotFound;
}

ZipResult Reader::ExtractPart(int index, std::span<char> buffer) {
  if (!HasIndex(index)) return kZipBadArgument;
  ZipResult result = kZipOk;
  if (!partial_ || index != partial_index_) {
    partial_.reset();
    CheckedEntry entry;
    if (Check(index, entry) != kZipOk) return kZipDataError;
    partial_index_ = index;
    result = partial_.emplace(input_, entry.header, entry.data_position).Start(password_);
  }
  if (result == kZipOk) result = partial_->Read(buffer);
  if (result != kZipMoreData) partial_.reset();
  return result;
}

ZipResult Reader::ExtractToHandle(int index, HANDLE file) {
  partial_.reset();
  if (!HasIndex(index)) return kZipBadArgument;
  CheckedEntry entry;
  if (Check(index, entry) != kZipOk) return kZipDataError;
  if (entry.is_folder) return kZipOk;

  EntryDecoder decoder(input_, entry.header, entry.data_position);
  if (const ZipResult failure = decoder.Start(password_)) return failure;
  return CopyToFile(decoder, entry.description, file);
}

ZipResult Reader::ExtractToPath(int index, std::wstring_view name) {
  partial_.reset();
  if (!HasIndex(index)) return kZipBadArgument;
  CheckedEntry entry;
  if (const ZipResult failure = Check(index, entry)) return failure;

  std::wstring path = (IsRooted(name) ? std::wstring() : base_folder_).append(name);
  std::ranges::replace(path, L'/', L'\\');
  // A name that ends in a separator names a folder, where no file is made.
  if (!entry.is_folder && EndsWithSeparator(path)) return kZipCannotOpen;
  // Read as the system reads it, so that "..\base\x" and a drive's current folder land where the
  // system would put them.
  const std::wstring target = SystemName(path);
  if (target.empty()) return kZipCannotOpen;
  const std::wstring base = SystemName(base_folder_.empty() ? L"." : base_folder_);
  if (entry.is_folder) return folders_.MakeFolder(base, target) ? kZipOk : kZipCannotOpen;

  // Before the target is touched, so that a wrong password costs no existing file.
  EntryDecoder decoder(input_, entry.header, entry.data_position);
  if (const ZipResult failure = decoder.Start(password_)) return failure;

  File file(folders_.MakeFile(base, target, entry.description.attr));
  if (!file) return kZipCannotOpen;
  if (const ZipResult failure = CopyToFile(decoder, entry.description, file.handle())) {
    return failure;
  }
  return file.FinishWriting() ? kZipOk : kZipWriteFailed;
}

void Reader::SetBaseFolder(std::wstring_view folder) {
  folders_.Release();
  base_folder_ = folder;
  if (!NamePart(folder).empty()) base_folder_ += L'\\';
}

ZipResult Reader::Check(int index, CheckedEntry& checked) const {
  if (index >= std::ssize(directory_.entries)) return kZipBadHeader;
  const ListedEntry& listed = directory_.entries[index];
  const LocalHeader& header = listed.header.entry;
  if (header.method != kStored && header.method != kDeflated) return kZipBadHeader;

  const auto local = input_.ReadRecord<LocalHeader>(listed.position);
  if (!local || !Agree(*local, header)) return kZipBadHeader;
  const uint64_t extra_position = listed.position + LocalHeader::kSize + local->name_length;
  const auto extra_field = input_.Read(extra_position, local->extra_length);
  if (!extra_field) return kZipReadFailed;

  checked.header = header;
  checked.data_position = extra_position + extra_field->size();
  checked.description = MakeDescription(index, listed, *extra_field);
  // Some archivers store no attributes, and mark a folder by its name alone.
  checked.is_folder = (checked.description.attr & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
                      (header.data.size == 0 && EndsWithSeparator(checked.description.name));
  return kZipOk;
}

}  // namespace qx::detail::zip
