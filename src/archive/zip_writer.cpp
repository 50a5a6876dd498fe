#include "archive/zip_writer.h"

#include <utility>

#include "archive/zip_names.h"
#include "archive/zip_times.h"

namespace qx::detail::zip {
namespace {

constexpr uint8_t kVersionMadeBy = 23;
constexpr uint8_t kHostSystem = 11;
constexpr uint16_t kVersionNeeded = 20;
constexpr uint16_t kMaxEntries = UINT16_MAX;
constexpr uint32_t kUnknownSize = UINT32_MAX;

// The local header as it is written before the data, with what can be foreseen of the sizes.
LocalHeader Forecast(const Source& source, bool deflate, bool encrypt) {
  LocalHeader header = {.version_needed = kVersionNeeded,
                        .flags = kDescriptorFlag,
                        .method = deflate ? kDeflated : kStored,
                        .modified = ToDosTime(source.times().modified)};
  if (encrypt) header.flags |= kEncryptedFlag;
  header.data.size = static_cast<uint32_t>(source.expected_size().value_or(kUnknownSize));
  if (!deflate && source.expected_size()) {
    header.data.compressed_size = header.data.size + (encrypt ? Cipher::kHeaderSize : 0);
  }
  return header;
}

}  // namespace

Writer::Writer(Output output, std::string_view password)
    : output_(std::move(output)), password_(password) {}

ZipResult Writer::CheckAddition(std::wstring_view name) const {
  if (output_.error() != kZipOk) return kZipEarlierFailure;
  if (ended_) return kZipAlreadyEnded;
  return name.empty() ? kZipBadArgument : kZipOk;
}

ZipResult Writer::Add(std::wstring_view name, Source source) {
  const uint64_t position = output_.position();
  if (count_ == kMaxEntries || !std::in_range<uint32_t>(position) ||
      !std::in_range<uint32_t>(source.expected_size().value_or(0))) {
    return kZipWriteFailed;
  }

  name = name.substr(0, kMaxNameLength);
  std::string stored_name = EncodeName(name);
  if (source.is_folder() && !EndsWithSeparator(name)) stored_name += '/';

  const bool has_data = !source.is_folder();
  LocalHeader header = Forecast(source, /*deflate=*/has_data && !NamesCompressedData(name),
                                /*encrypt=*/has_data && !password_.empty());
  if (const ZipResult failure = WriteEntry(source, stored_name, header)) return failure;

  const std::string extra_field = CentralTimestamp(source.times());
  header.extra_length = static_cast<uint16_t>(extra_field.size());
  const CentralHeader listed = {.version_made_by = kVersionMadeBy,
                                .host_system = kHostSystem,
                                .entry = header,
                                .external_attributes = source.external_attributes(),
                                .local_header_offset = static_cast<uint32_t>(position)};
  directory_ += Encode(listed) + stored_name + extra_field;
  ++count_;
  return kZipOk;
}

ZipResult Writer::End() {
  if (ended_) return kZipOk;
  ended_ = true;
  return WriteDirectory();
}

ZipResult Writer::Close() {
  const ZipResult result = End();
  return output_.Close() ? result : kZipWriteFailed;
}

// Turns `header` from a forecast into what the directory must say.
ZipResult Writer::WriteEntry(Source& source, const std::string& name, LocalHeader& header) {
  const uint64_t position = output_.position();
  const std::string extra_field = LocalTimestamp(source.times());
  header.name_length = static_cast<uint16_t>(name.size());
  header.extra_length = static_cast<uint16_t>(extra_field.size());
  if (const ZipResult failure = output_.Append(Encode(header) + name + extra_field)) return failure;

  DataDescriptor written;
  if (const ZipResult failure = encoder_.Write(source, header, password_, written)) return failure;
  const DataDescriptor forecast = std::exchange(header.data, written);

  // An encrypted entry keeps its descriptor flag, since its check byte was chosen for that.
  if (output_.can_seek() && (header.flags & kEncryptedFlag) == 0) {
    header.flags = header.method == kDeflated ? kBestCompressionFlag : 0;
    return output_.Overwrite(position, Encode(header));
  }
  // Only the local header can tell a streaming reader where stored data ends.
  if (header.method == kStored && written.compressed_size != forecast.compressed_size) {
    return kZipSizeNotAsDeclared;
  }
  return output_.Append(Encode(written));
}

ZipResult Writer::WriteDirectory() {
  if (!std::in_range<uint32_t>(output_.position())) return kZipWriteFailed;
  const EndRecord end = {.entries_on_disk = count_,
                         .entries = count_,
                         .directory_size = static_cast<uint32_t>(directory_.size()),
                         .directory_offset = static_cast<uint32_t>(output_.position())};
  return output_.Append(std::move(directory_) + Encode(end)) == kZipOk ? kZipOk : kZipWriteFailed;
}

}  // namespace qx::detail::zip
