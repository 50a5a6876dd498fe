#include "win/version_resource.h"

#include <cwchar>

#include "qxutil/strings/string_printf.h"

namespace qx::detail {
namespace {

// Each entry of the resource states its own lengths, in 16 bits and at most in wide characters, and
// VerQueryValueW() may follow them unchecked. So a block ends in more zeros than any length can
// span: whatever a damaged entry points at is our memory, and reads as the end of a list or a text.
constexpr size_t kZeroTailBytes = (UINT16_MAX + 64) * sizeof(wchar_t);

struct Entry {
  const void* data;
  size_t length;  ///< In characters for a text, otherwise in bytes.
};

std::optional<Entry> FindEntry(const void* block, const wchar_t* query) {
  void* data = nullptr;
  UINT length = 0;
  if (!block || !::VerQueryValueW(block, query, &data, &length) || !data) return std::nullopt;
  return Entry{data, length};
}

}  // namespace

VersionResource ReadVersionResource(const std::wstring& file) {
  const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), nullptr);
  if (size == 0) return {};
  VersionBlock block(std::calloc(size + kZeroTailBytes, 1));
  if (block && !::GetFileVersionInfoW(file.c_str(), 0, size, block.Get())) block.Close();
  return {.exists = true, .block = std::move(block)};
}

std::optional<std::span<const VersionTranslation>> FindTranslations(const void* block) {
  const auto entry = FindEntry(block, L"\\VarFileInfo\\Translation");
  if (!entry) return std::nullopt;
  return std::span(static_cast<const VersionTranslation*>(entry->data),
                   entry->length / sizeof(VersionTranslation));
}

const VS_FIXEDFILEINFO* FindFixedFileInfo(const void* block) {
  const auto entry = FindEntry(block, L"\\");
  if (!entry || entry->length < sizeof(VS_FIXEDFILEINFO)) return nullptr;
  return static_cast<const VS_FIXEDFILEINFO*>(entry->data);
}

std::wstring VersionTextQuery(int language, int code_page, const std::wstring& name) {
  return StringPrintf(L"\\StringFileInfo\\%04x%04x\\", language, code_page) + name;
}

std::optional<std::wstring_view> FindVersionText(const void* block, const std::wstring& query) {
  const auto entry = FindEntry(block, query.c_str());
  if (!entry) return std::nullopt;
  const auto* const text = static_cast<const wchar_t*>(entry->data);
  return std::wstring_view(text, ::wcsnlen(text, entry->length));
}

}  // namespace qx::detail
