#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qxtest {

/// The bytes of a dBase field descriptor that have a meaning.
struct DbfDescriptor {
  std::string name;
  char type;
  uint8_t width;
  uint8_t decimals = 0;
};

/// All of a dBase table that comes before its records. The numbers need not agree.
inline std::string DbfHeader(int32_t records, uint16_t record_length,
                             const std::vector<DbfDescriptor>& fields) {
  std::string bytes = "\x03\x7C\x01\x01";
  const auto append = [&](auto number) {
    bytes.append(reinterpret_cast<const char*>(&number), sizeof number);
  };
  append(records);
  append(static_cast<uint16_t>(32 + 32 * fields.size() + 1));
  append(record_length);
  bytes.resize(32);
  for (const DbfDescriptor& field : fields) {
    std::string descriptor = field.name;
    descriptor.resize(32);
    descriptor[11] = field.type;
    descriptor[16] = static_cast<char>(field.width);
    descriptor[17] = static_cast<char>(field.decimals);
    bytes += descriptor;
  }
  return bytes + '\r';
}

}  // namespace qxtest
