#pragma once

// The records of a ZIP archive. Each lists its fields once, for both reading and writing:
//
//   for each entry:  LocalHeader, name, extra field, data, [DataDescriptor]
//   for each entry:  CentralHeader, name, extra field, comment
//   EndRecord, comment

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "base/byte_reader.h"

namespace qx::detail::zip {

/// Entries pass through buffers of this size, however large they are.
inline constexpr size_t kPieceSize = 16 * 1024;

inline constexpr uint16_t kStored = 0;
inline constexpr uint16_t kDeflated = 8;

inline constexpr uint16_t kEncryptedFlag = 1;
inline constexpr uint16_t kBestCompressionFlag = 2;
inline constexpr uint16_t kDescriptorFlag = 8;

// The external attributes have Windows attributes in their low half and a Unix mode in the other.
inline constexpr uint32_t kWindowsAttributes = 0x37;  // Read-only, hidden, system, folder, archive.
inline constexpr uint32_t kUnixFile = 0x8000'0000;
inline constexpr uint32_t kUnixFolder = 0x4000'0000;
inline constexpr uint32_t kOwnerMayRead = 0x0100'0000;
inline constexpr uint32_t kOwnerMayWrite = 0x0080'0000;
inline constexpr uint32_t kOwnerMayExecute = 0x0040'0000;

/// Local time, in steps of two seconds.
struct DosTime {
  uint16_t time = 0;
  uint16_t date = 0;
};

/// What an entry's data comes to.
struct DataDescriptor {
  static constexpr uint32_t kSignature = 0x08074B50;

  uint32_t crc = 0;
  uint32_t compressed_size = 0;  ///< With the cipher's header.
  uint32_t size = 0;

  bool operator==(const DataDescriptor&) const = default;
  auto fields() { return std::tie(crc, compressed_size, size); }
};

struct LocalHeader {
  static constexpr uint32_t kSignature = 0x04034B50;
  static constexpr size_t kSize = 30;

  uint16_t version_needed = 0;
  uint16_t flags = 0;
  uint16_t method = 0;
  DosTime modified = {};
  DataDescriptor data = {};  ///< Not to be relied on here if kDescriptorFlag is set.
  uint16_t name_length = 0;
  uint16_t extra_length = 0;

  auto fields() {
    return std::tuple_cat(std::tie(version_needed, flags, method, modified.time, modified.date),
                          data.fields(), std::tie(name_length, extra_length));
  }
};

struct CentralHeader {
  static constexpr uint32_t kSignature = 0x02014B50;
  static constexpr size_t kSize = 46;

  uint8_t version_made_by = 0;
  uint8_t host_system = 0;
  LocalHeader entry = {};  ///< With the length of the directory's own extra field.
  uint16_t comment_length = 0;
  uint16_t disk = 0;
  uint16_t internal_attributes = 0;
  uint32_t external_attributes = 0;
  uint32_t local_header_offset = 0;

  auto fields() {
    return std::tuple_cat(std::tie(version_made_by, host_system), entry.fields(),
                          std::tie(comment_length, disk, internal_attributes, external_attributes,
                                   local_header_offset));
  }
};

struct EndRecord {
  static constexpr uint32_t kSignature = 0x06054B50;

  uint16_t disk = 0;
  uint16_t directory_disk = 0;
  uint16_t entries_on_disk = 0;
  uint16_t entries = 0;
  uint32_t directory_size = 0;
  uint32_t directory_offset = 0;
  uint16_t comment_length = 0;

  auto fields() {
    return std::tie(disk, directory_disk, entries_on_disk, entries, directory_size,
                    directory_offset, comment_length);
  }
};

/// The numbers one after another, each little-endian in the width of its type.
template <class... Numbers>
std::string Pack(Numbers... numbers) {
  static_assert(std::endian::native == std::endian::little);
  std::string bytes;
  (bytes.append(reinterpret_cast<const char*>(&numbers), sizeof numbers), ...);
  return bytes;
}

/// The record's bytes, signature first.
template <class Record>
std::string Encode(Record record) {
  return std::apply([](auto... fields) { return Pack(Record::kSignature, fields...); },
                    record.fields());
}

/// The record that `bytes` start with. Nothing if they are too few or have another signature.
template <class Record>
std::optional<Record> Decode(std::string_view bytes) {
  ByteReader reader(bytes);
  if (reader.ReadLittleEndian<uint32_t>() != Record::kSignature) return std::nullopt;
  Record record;
  std::apply([&]<class... T>(T&... fields) { ((fields = reader.ReadLittleEndian<T>()), ...); },
             record.fields());
  return reader.ok() ? std::optional(record) : std::nullopt;
}

}  // namespace qx::detail::zip
