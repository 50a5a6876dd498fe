#include "archive/zip_directory.h"

#include <algorithm>

#include "archive/zip_names.h"
#include "base/ascii.h"
#include "strings/code_page.h"

namespace qx::detail::zip {
namespace {

constexpr uint64_t kEndRecordReach = 65535;
constexpr size_t kMaxSoughtLength = 255;

struct PlacedEndRecord {
  EndRecord record;
  uint64_t position;
};

std::optional<PlacedEndRecord> FindEndRecord(const Input& input) {
  const size_t reach = std::min(input.end() - input.begin(), kEndRecordReach);
  const uint64_t tail_position = input.end() - reach;
  const std::string tail = input.Read(tail_position, reach).value_or("");
  const size_t start = tail.rfind(Pack(EndRecord::kSignature));
  if (start == tail.npos) return std::nullopt;
  const auto record = Decode<EndRecord>(std::string_view(tail).substr(start));
  if (!record) return std::nullopt;
  return PlacedEndRecord{*record, tail_position + start};
}

// Reads the record at `position` and moves past it.
std::optional<ListedEntry> ReadEntry(const Input& input, uint64_t shift, uint64_t& position) {
  const auto header = input.ReadRecord<CentralHeader>(position);
  if (!header) return std::nullopt;
  position += CentralHeader::kSize;

  const size_t name_length = header->entry.name_length;
  const auto name = input.Read(position, std::min(name_length, kMaxNameLength));
  if (!name) return std::nullopt;
  position += name_length + header->entry.extra_length + header->comment_length;
  return ListedEntry{*header, name->c_str(), shift + header->local_header_offset};
}

}  // namespace

std::optional<Directory> Directory::Read(const Input& input) {
  const std::optional<PlacedEndRecord> found = FindEndRecord(input);
  if (!found) return std::nullopt;
  const EndRecord& end = found->record;
  const uint64_t recorded_position = uint64_t{end.directory_offset} + end.directory_size;
  if (end.disk != 0 || end.directory_disk != 0 || end.entries_on_disk != end.entries ||
      found->position < recorded_position) {
    return std::nullopt;
  }

  // Bytes put in front of a finished archive move everything by the same amount.
  const uint64_t shift = found->position - recorded_position;
  Directory directory;
  directory.count = end.entries;
  for (uint64_t position = shift + end.directory_offset; directory.entries.size() < end.entries;) {
    std::optional<ListedEntry> entry = ReadEntry(input, shift, position);
    if (!entry) break;
    directory.entries.push_back(std::move(*entry));
  }
  return directory;
}

std::optional<int> Directory::Find(std::wstring_view name, bool ignore_case) const {
  const auto same = [&](const auto& a, const auto& b) {
    return ignore_case ? EqualsIgnoringAsciiCase(a, b) : a == b;
  };
  for (const unsigned code_page : {CP_UTF8, CP_THREAD_ACP}) {
    const std::string bytes = EncodeCodePage(name, code_page);
    if (bytes.size() > kMaxSoughtLength) continue;
    // Equal bytes are not enough: the conversion may have lost characters, and the second byte of
    // one may have passed for a letter of the other case.
    const auto entry = std::ranges::find_if(entries, [&](const ListedEntry& candidate) {
      return same(candidate.name, bytes) && same(DecodeCodePage(candidate.name, code_page), name);
    });
    if (entry != entries.end()) return static_cast<int>(entry - entries.begin());
  }
  return std::nullopt;
}

}  // namespace qx::detail::zip
