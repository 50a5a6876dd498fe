#include <io.h>
#include <share.h>

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

#include "files/entries.h"
#include "files/whole_file.h"
#include "qxutil/files/file_util.h"
#include "qxutil/strings/utf_conversions.h"
#include "strings/split.h"
#include "strings/trimmed.h"

namespace qx::file_util {
namespace {

bool ReadsToEnd(const FilePath& path) {
  const ScopedKernelHandle file = detail::OpenForReading(path.value());
  if (!file) return false;
  std::string block(detail::kFileBlockSize, '\0');
  std::optional<size_t> count;
  do {
    count = detail::ReadUpTo(file.Get(), block);
  } while (count == block.size());
  return count.has_value();
}

std::string_view WithoutReturns(std::string_view line) {
  return detail::Trimmed(line, TRIM_TRAILING, [](char c) { return c == '\r'; });
}

}  // namespace

bool ReadFileToString(const FilePath& path, std::string* contents) {
  return contents ? detail::ReadWholeFile(path.value(), *contents) : ReadsToEnd(path);
}

int ReadFile(const FilePath& path, char* data, int size) {
  if (size < 0) return -1;
  const std::span<char> buffer(data, size);
  const ScopedKernelHandle file = detail::OpenForReading(path.value());
  return file && detail::ReadUpTo(file.Get(), buffer) == buffer.size() ? size : -1;
}

int WriteFile(const FilePath& path, const char* data, int size) {
  if (size < 0) return -1;
  return detail::WriteWholeFile(path.value(), std::string_view(data, size)) ? size : -1;
}

int AppendToFile(const FilePath& path, const char* data, int size) {
  if (size < 0) return -1;
  ScopedKernelHandle file = detail::OpenEntry(path.value(), FILE_APPEND_DATA, /*sharing=*/0);
  const bool appended = file && detail::WriteAll(file.Get(), std::string_view(data, size)) &&
                        detail::CloseWritten(std::move(file));
  return appended ? size : -1;
}

bool ContentsEqual(const FilePath& a, const FilePath& b) {
  return detail::HaveSameBytes(a.value(), b.value());
}

bool TextContentsEqual(const FilePath& a, const FilePath& b) {
  std::string text_a, text_b;
  return ReadFileToString(a, &text_a) && ReadFileToString(b, &text_b) &&
         std::ranges::equal(detail::SplitAt<char>(text_a, "\n"),
                            detail::SplitAt<char>(text_b, "\n"), {}, WithoutReturns,
                            WithoutReturns);
}

FILE* OpenFile(const FilePath& path, const char* mode) {
  return ::_wfsopen(path.value().c_str(), ASCIIToWide(mode).c_str(), _SH_DENYNO);
}

bool CloseFile(FILE* file) { return !file || std::fclose(file) == 0; }

bool TruncateFile(FILE* file) {
  if (!file) return false;
  const long position = std::ftell(file);
  return position != -1 && ::_chsize(::_fileno(file), position) == 0;
}

}  // namespace qx::file_util
