#include "app/file_description.h"

#include <algorithm>
#include <utility>

#include "win/version_resource.h"

namespace qx::detail {
namespace {

constexpr size_t kMaxQueryLength = 511;

}  // namespace

FileDescription DescribeFile(const std::wstring& file, const std::wstring& item) {
  const VersionResource resource = ReadVersionResource(file);
  if (!resource.exists) return {.text = L"ERROR1"};
  if (!resource.block) return {.text = L"ERROR2"};

  const auto translations = FindTranslations(resource.block.Get());
  if (!translations) return {.text = L"ERROR3"};
  if (translations->size() != 1) return {.text = L"ERROR4"};

  const auto [language, code_page] = translations->front();
  const std::wstring query = VersionTextQuery(language, code_page, item);
  if (query.size() > kMaxQueryLength) return {.text = L"ERROR5"};
  const auto value = FindVersionText(resource.block.Get(), query);
  if (!value) return {.text = L"ERROR6"};

  std::wstring text(*value);
  std::ranges::replace(text, L',', L'.');
  return {.found = true, .text = std::move(text)};
}

}  // namespace qx::detail
