#include "archive/zip_times.h"

#include <algorithm>
#include <bitset>

#include "base/byte_reader.h"
#include "base/system_time.h"

namespace qx::detail::zip {
namespace {

constexpr int kFirstDosYear = 1980;
constexpr int kLastDosYear = 2107;

constexpr uint16_t kTimestampTag = 0x5455;
constexpr uint8_t kAllThreeTimes = 7;

constexpr DosTime MakeDosTime(int year, int month, int day, int hour, int minute, int second) {
  return {.time = static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2),
          .date = static_cast<uint16_t>((year - kFirstDosYear) << 9 | month << 5 | day)};
}

int32_t UnixSeconds(Time time) {
  const int64_t seconds = (time - Time::UnixEpoch()).InSeconds();
  return static_cast<int32_t>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
}

std::string TimestampBlock(const std::string& data) {
  return Pack(kTimestampTag, static_cast<uint16_t>(data.size())) + data;
}

void ReadTimes(ByteReader block, EntryTimes& times) {
  const std::bitset<3> present(block.ReadByte());
  size_t bit = 0;
  for (Time* time : {&times.modified, &times.accessed, &times.created}) {
    if (!present[bit++]) continue;
    const auto seconds = block.ReadLittleEndian<int32_t>();
    if (block.ok()) *time = Time::UnixEpoch() + TimeDelta::FromSeconds(seconds);
  }
}

}  // namespace

DosTime ToDosTime(Time time) {
  constexpr DosTime kFirst = MakeDosTime(kFirstDosYear, 1, 1, 0, 0, 0);
  constexpr DosTime kLast = MakeDosTime(kLastDosYear, 12, 31, 23, 59, 59);

  const std::optional<SYSTEMTIME> local = ToSystemTime(time, /*is_local=*/true);
  if (!local) return time < Time::UnixEpoch() ? kFirst : kLast;
  if (local->wYear < kFirstDosYear) return kFirst;
  if (local->wYear > kLastDosYear) return kLast;
  return MakeDosTime(local->wYear, local->wMonth, local->wDay, local->wHour, local->wMinute,
                     local->wSecond);
}

Time FromDosTime(DosTime dos) {
  SYSTEMTIME local = {};
  local.wYear = kFirstDosYear + (dos.date >> 9);
  local.wMonth = dos.date >> 5 & 0x0F;
  local.wDay = dos.date & 0x1F;
  local.wHour = dos.time >> 11;
  local.wMinute = dos.time >> 5 & 0x3F;
  local.wSecond = (dos.time & 0x1F) * 2;
  return FromSystemTime(local, /*is_local=*/true).value_or(Time());
}

std::string LocalTimestamp(const EntryTimes& times) {
  return TimestampBlock(Pack(kAllThreeTimes, UnixSeconds(times.modified),
                             UnixSeconds(times.accessed), UnixSeconds(times.created)));
}

std::string CentralTimestamp(const EntryTimes& times) {
  // The flags say what the local header has.
  return TimestampBlock(Pack(kAllThreeTimes, UnixSeconds(times.modified)));
}

void ApplyTimestamp(std::string_view extra_field, EntryTimes& times) {
  for (ByteReader field(extra_field); field.remaining() > 0;) {
    const auto tag = field.ReadLittleEndian<uint16_t>();
    const size_t size = field.ReadLittleEndian<uint16_t>();
    const ByteReader block(field.ReadBytes(std::min(size, field.remaining())));
    if (tag == kTimestampTag) return ReadTimes(block, times);
  }
}

}  // namespace qx::detail::zip
