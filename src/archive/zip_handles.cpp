// The flat interface: it checks handles and pointers, keeps the last results, and leaves the work
// to Reader and Writer.

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <variant>

#include "archive/zip_messages.h"
#include "archive/zip_reader.h"
#include "archive/zip_writer.h"
#include "qxutil/archive/zip_reading.h"
#include "qxutil/archive/zip_writing.h"

using qx::ZipResult;
using qx::detail::zip::Directory;
using qx::detail::zip::File;
using qx::detail::zip::Input;
using qx::detail::zip::Output;
using qx::detail::zip::Reader;
using qx::detail::zip::Source;
using qx::detail::zip::Writer;

struct HZIP__ {
  template <class Side, class... Arguments>
  explicit HZIP__(std::in_place_type_t<Side> kind, Arguments&&... arguments)
      : side(kind, std::forward<Arguments>(arguments)...) {}

  std::variant<Reader, Writer> side;
};

namespace {

template <class Side>
constinit std::atomic<ZipResult> g_last_result = qx::kZipOk;

template <class Side>
bool Holds(HZIP zip) {
  return zip && std::holds_alternative<Side>(zip->side);
}

// Runs `operation` and keeps its result as the last one of `Side`.
template <class Side, class Operation>
ZipResult Record(Operation operation) {
  try {
    return g_last_result<Side> = operation();
  } catch (const std::bad_alloc&) {
    return g_last_result<Side> = qx::kZipOutOfMemory;
  }
}

// The same for an operation on what the handle owns.
template <class Side, class Operation>
ZipResult With(HZIP zip, Operation operation) {
  return Record<Side>([&]() -> ZipResult {
    if (!Holds<Side>(zip)) return zip ? qx::kZipWrongHandleKind : qx::kZipBadArgument;
    return operation(std::get<Side>(zip->side));
  });
}

// The same for an operation that sets a new handle if it succeeds.
template <class Side, class Operation>
HZIP Make(Operation operation) {
  HZIP zip = nullptr;
  Record<Side>([&] { return operation(zip); });
  return zip;
}

ZipResult NewReader(std::optional<Input> input, const char* password, HZIP& zip) {
  if (!input) return qx::kZipCannotSeek;
  std::optional<Directory> directory = Directory::Read(*input);
  if (!directory) return qx::kZipCannotOpen;
  zip = new HZIP__(std::in_place_type<Reader>, std::move(*input), std::move(*directory),
                   password ? password : "");
  return qx::kZipOk;
}

ZipResult NewWriter(std::optional<Output> output, const char* password, HZIP& zip) {
  if (!output) return qx::kZipOutOfMemory;
  zip = new HZIP__(std::in_place_type<Writer>, std::move(*output), password ? password : "");
  return qx::kZipOk;
}

// Runs `add` only if the archive can take an entry of this name.
template <class Add>
ZipResult WithRoomFor(HZIP zip, const wchar_t* entry_name, Add add) {
  return With<Writer>(zip, [&](Writer& writer) {
    const ZipResult refusal = writer.CheckAddition(entry_name ? entry_name : L"");
    return refusal != qx::kZipOk ? refusal : add(writer);
  });
}

ZipResult AddFile(Writer& writer, const wchar_t* entry_name, File file,
                  std::optional<uint32_t> length) {
  std::optional<Source> source = Source::FromFile(std::move(file), length);
  return source ? writer.Add(entry_name, std::move(*source)) : qx::kZipCannotOpen;
}

ZipResult AddHandle(HZIP zip, const wchar_t* entry_name, File file,
                    std::optional<uint32_t> length) {
  return WithRoomFor(zip, entry_name, [&](Writer& writer) {
    return file ? AddFile(writer, entry_name, std::move(file), length) : qx::kZipBadArgument;
  });
}

template <class Side>
ZipResult ResolveLast(ZipResult code) {
  return code == qx::kZipLastResult ? g_last_result<Side>.load() : code;
}

template <class Char>
unsigned int CopyMessage(std::string_view message, Char* buffer, unsigned int length) {
  if (buffer && length > 0) *std::ranges::copy(message.substr(0, length - 1), buffer).out = 0;
  return static_cast<unsigned int>(message.size());
}

}  // namespace

HZIP OpenZip(const wchar_t* file_name, const char* password) {
  return Make<Reader>([&](HZIP& zip) {
    if (!file_name) return qx::kZipBadArgument;
    File file = File::OpenToRead(file_name);
    return file ? NewReader(Input::FromFile(std::move(file)), password, zip) : qx::kZipCannotOpen;
  });
}

HZIP OpenZip(void* block, unsigned int length, const char* password) {
  return Make<Reader>([&](HZIP& zip) {
    if (!block && length > 0) return qx::kZipBadArgument;
    return NewReader(Input({static_cast<const char*>(block), length}), password, zip);
  });
}

HZIP OpenZipHandle(HANDLE file, const char* password) {
  return Make<Reader>(
      [&](HZIP& zip) { return NewReader(Input::FromFile(File(file)), password, zip); });
}

ZipResult GetZipItem(HZIP zip, int index, ZIPENTRY* entry) {
  if (entry) *entry = {};
  return With<Reader>(zip, [&](Reader& reader) {
    return entry ? reader.Describe(index, *entry) : qx::kZipBadArgument;
  });
}

ZipResult FindZipItem(HZIP zip, const wchar_t* name, bool ignore_case, int* index,
                      ZIPENTRY* entry) {
  return With<Reader>(zip, [&](Reader& reader) {
    return name ? reader.Find(name, ignore_case, index, entry) : qx::kZipBadArgument;
  });
}

ZipResult UnzipItem(HZIP zip, int index, const wchar_t* file_name) {
  return With<Reader>(zip, [&](Reader& reader) {
    return file_name ? reader.ExtractToPath(index, file_name) : qx::kZipBadArgument;
  });
}

ZipResult UnzipItemHandle(HZIP zip, int index, HANDLE file) {
  return With<Reader>(zip, [&](Reader& reader) { return reader.ExtractToHandle(index, file); });
}

ZipResult UnzipItem(HZIP zip, int index, void* buffer, unsigned int length) {
  return With<Reader>(zip, [&](Reader& reader) {
    if (!buffer && length > 0) return qx::kZipBadArgument;
    return reader.ExtractPart(index, {static_cast<char*>(buffer), length});
  });
}

ZipResult SetUnzipBaseDir(HZIP zip, const wchar_t* folder) {
  return With<Reader>(zip, [&](Reader& reader) {
    if (!folder) return qx::kZipBadArgument;
    reader.SetBaseFolder(folder);
    return qx::kZipOk;
  });
}

ZipResult CloseZipU(HZIP zip) {
  return With<Reader>(zip, [&](Reader&) {
    delete zip;
    return qx::kZipOk;
  });
}

unsigned int FormatZipMessageU(ZipResult code, wchar_t* buffer, unsigned int length) {
  return CopyMessage(qx::detail::zip::ReadingMessage(ResolveLast<Reader>(code)), buffer, length);
}

bool IsZipHandleU(HZIP zip) { return Holds<Reader>(zip); }

HZIP CreateZip(const wchar_t* file_name, const char* password) {
  return Make<Writer>([&](HZIP& zip) {
    if (!file_name) return qx::kZipBadArgument;
    File file = File::Create(file_name);
    return file ? NewWriter(Output(std::move(file)), password, zip) : qx::kZipCannotOpen;
  });
}

HZIP CreateZip(void* block, unsigned int capacity, const char* password) {
  return Make<Writer>([&](HZIP& zip) {
    if (capacity == 0) return qx::kZipMemoryFull;
    if (!block) return NewWriter(Output::Allocate(capacity), password, zip);
    return NewWriter(Output(std::span(static_cast<char*>(block), capacity)), password, zip);
  });
}

HZIP CreateZipHandle(HANDLE file, const char* password) {
  return Make<Writer>([&](HZIP& zip) { return NewWriter(Output(File(file)), password, zip); });
}

ZipResult ZipAdd(HZIP zip, const wchar_t* entry_name, const wchar_t* file_name) {
  return WithRoomFor(zip, entry_name, [&](Writer& writer) {
    if (!file_name) return qx::kZipBadArgument;
    File file = File::OpenToRead(file_name);
    return file ? AddFile(writer, entry_name, std::move(file), std::nullopt) : qx::kZipCannotOpen;
  });
}

ZipResult ZipAdd(HZIP zip, const wchar_t* entry_name, void* block, unsigned int length) {
  return WithRoomFor(zip, entry_name, [&](Writer& writer) {
    if (!block || length == 0) return qx::kZipBadArgument;
    return writer.Add(entry_name, Source::FromMemory({static_cast<const char*>(block), length}));
  });
}

ZipResult ZipAddHandle(HZIP zip, const wchar_t* entry_name, HANDLE file) {
  return AddHandle(zip, entry_name, File(file), std::nullopt);
}

ZipResult ZipAddHandle(HZIP zip, const wchar_t* entry_name, HANDLE file, unsigned int length) {
  return AddHandle(zip, entry_name, File(file), length);
}

ZipResult ZipAddFolder(HZIP zip, const wchar_t* entry_name) {
  return WithRoomFor(zip, entry_name,
                     [&](Writer& writer) { return writer.Add(entry_name, Source::Folder()); });
}

ZipResult ZipGetMemory(HZIP zip, void** block, unsigned long* length) {
  if (block) *block = nullptr;
  if (length) *length = 0;
  return With<Writer>(zip, [&](Writer& writer) {
    const ZipResult ending = writer.End();
    const Output& output = writer.output();
    if (block) *block = output.memory();
    if (length) *length = static_cast<unsigned long>(output.size());
    return ending == qx::kZipOk && !output.memory() ? qx::kZipNotInMemory : ending;
  });
}

ZipResult CloseZipZ(HZIP zip) {
  return With<Writer>(zip, [&](Writer& writer) {
    const std::unique_ptr<HZIP__> owner(zip);
    return writer.Close();
  });
}

unsigned int FormatZipMessageZ(ZipResult code, char* buffer, unsigned int length) {
  return CopyMessage(qx::detail::zip::WritingMessage(ResolveLast<Writer>(code)), buffer, length);
}

bool IsZipHandleZ(HZIP zip) { return Holds<Writer>(zip); }
