#include "qxutil/win/file_version_info.h"

#include "base/module_path.h"
#include "qxutil/base/logging.h"
#include "win/version_resource.h"

namespace qx {
namespace {

/// Many files keep their texts under this code page, whichever one their translation names.
constexpr int kWesternCodePage = 1252;

}  // namespace

FileVersionInfo* FileVersionInfo::CreateFileVersionInfo(const FilePath& file) {
  detail::VersionBlock block = detail::ReadVersionResource(file.value()).block;
  const auto translations = detail::FindTranslations(block.Get());
  if (!translations || translations->empty()) return nullptr;
  const auto [language, code_page] = translations->front();
  return new FileVersionInfoWin(block.Detach(), language, code_page);
}

FileVersionInfo* FileVersionInfo::CreateFileVersionInfoForModule(HMODULE module) {
  const FilePath file(detail::ModulePath(module));
  return file.empty() ? nullptr : CreateFileVersionInfo(file);
}

FileVersionInfo::~FileVersionInfo() = default;

FileVersionInfoWin::FileVersionInfoWin(void* block, int language, int code_page)
    : block_(block),
      language_(language),
      code_page_(code_page),
      fixed_file_info_(detail::FindFixedFileInfo(block)) {}

FileVersionInfoWin::~FileVersionInfoWin() { DCHECK_AS(block_, "data_.get()"); }

std::wstring FileVersionInfoWin::company_name() const { return GetStringValue(L"CompanyName"); }

std::wstring FileVersionInfoWin::company_short_name() const {
  return GetStringValue(L"CompanyShortName");
}

std::wstring FileVersionInfoWin::product_name() const { return GetStringValue(L"ProductName"); }

std::wstring FileVersionInfoWin::product_short_name() const {
  return GetStringValue(L"ProductShortName");
}

std::wstring FileVersionInfoWin::internal_name() const { return GetStringValue(L"InternalName"); }

std::wstring FileVersionInfoWin::product_version() const {
  return GetStringValue(L"ProductVersion");
}

std::wstring FileVersionInfoWin::private_build() const { return GetStringValue(L"PrivateBuild"); }

std::wstring FileVersionInfoWin::special_build() const { return GetStringValue(L"SpecialBuild"); }

std::wstring FileVersionInfoWin::comments() const { return GetStringValue(L"Comments"); }

std::wstring FileVersionInfoWin::original_filename() const {
  return GetStringValue(L"OriginalFilename");
}

std::wstring FileVersionInfoWin::file_description() const {
  return GetStringValue(L"FileDescription");
}

std::wstring FileVersionInfoWin::file_version() const { return GetStringValue(L"FileVersion"); }

std::wstring FileVersionInfoWin::legal_copyright() const {
  return GetStringValue(L"LegalCopyright");
}

std::wstring FileVersionInfoWin::legal_trademarks() const {
  return GetStringValue(L"LegalTrademarks");
}

std::wstring FileVersionInfoWin::last_change() const { return GetStringValue(L"LastChange"); }

bool FileVersionInfoWin::is_official_build() const {
  return GetStringValue(L"Official Build") == L"1";
}

bool FileVersionInfoWin::GetValue(const std::wstring& name, std::wstring* value) const {
  const int user_language = ::GetUserDefaultLangID();
  for (const int code_page : {code_page_, kWesternCodePage}) {
    for (const int language : {language_, user_language}) {
      const std::wstring query = detail::VersionTextQuery(language, code_page, name);
      if (const auto text = detail::FindVersionText(block_.Get(), query)) {
        *value = *text;
        return true;
      }
    }
  }
  return false;
}

std::wstring FileVersionInfoWin::GetStringValue(const std::wstring& name) const {
  std::wstring value;
  GetValue(name, &value);
  return value;
}

}  // namespace qx
