#include "qxutil/common/phone_numbers.h"

#include <algorithm>
#include <span>

#include "base/ascii.h"

namespace rav::putil {
namespace {

constexpr size_t kHiddenDigits = 4;

std::vector<SPhoneAeroInfo> BuildPhoneAeroTable() {
  return {
      {L"86", L"中国", kAeroMainland, true},
      {L"886", L"中国台湾", kAeroTaiwan, false},
      {L"852", L"中国香港", kAeroHongKong, false},
      {L"853", L"中国澳门", kAeroMacao, false},
  };
}

const std::vector<SPhoneAeroInfo>& Areas() {
  static const std::vector<SPhoneAeroInfo> areas = BuildPhoneAeroTable();
  return areas;
}

SPhoneAeroInfo FindArea(auto fits) {
  const auto found = std::ranges::find_if(Areas(), fits);
  return found != Areas().end() ? *found : SPhoneAeroInfo();
}

// A Chinese input method types full-width digits, and those must not show either.
bool IsDigit(wchar_t c) { return qx::detail::IsAsciiDigit(c) || (c >= L'０' && c <= L'９'); }

// How many of `count` characters stay visible before the hidden ones.
size_t VisibleLead(size_t count) { return (count - kHiddenDigits) / 2; }

// Hides the digits that follow the first `skipped` digits of `text`.
void HideDigits(std::span<wchar_t> text, size_t skipped) {
  size_t seen = 0;
  for (wchar_t& c : text) {
    if (!IsDigit(c)) continue;
    if (seen >= skipped && seen < skipped + kHiddenDigits) c = L'*';
    ++seen;
  }
}

}  // namespace

std::vector<SPhoneAeroInfo> GetPhoneAeroList() { return Areas(); }

SPhoneAeroInfo GetDefaultAero() { return FindArea(&SPhoneAeroInfo::is_default); }

SPhoneAeroInfo GetPhoneAeroInfo(const std::wstring& code) {
  return FindArea([&](const SPhoneAeroInfo& area) { return area.code == code; });
}

SPhoneAeroInfo GetPhoneAeroInfo(EPhoneAeroTag tag) {
  return FindArea([&](const SPhoneAeroInfo& area) { return area.tag == tag; });
}

void SplitePhoneNum(const std::wstring& number, std::wstring& national, std::wstring& code) {
  const std::wstring prefix =
      FindArea([&](const SPhoneAeroInfo& area) { return number.starts_with(area.code); }).code;
  if (prefix.empty()) {
    code = GetDefaultAero().code;
  } else {
    national = number.substr(prefix.size());
    code = prefix;
  }
}

std::wstring MakeSecurityPhoneNum(const std::wstring& number) {
  const auto digit_count = static_cast<size_t>(std::ranges::count_if(number, IsDigit));
  if (digit_count < kHiddenDigits) return number;

  std::wstring masked = number;
  const size_t lead = VisibleLead(masked.size());
  // A run this long is more than half of the text, so there is at most one.
  const auto run = std::ranges::search_n(masked, lead + kHiddenDigits, true, {}, IsDigit);
  if (run.empty()) {
    HideDigits(masked, VisibleLead(digit_count));
  } else {
    HideDigits(run, lead);
  }
  return masked;
}

std::wstring GeneratorSecurityPhoneNum(const std::wstring& number, bool split) {
  if (!split) return MakeSecurityPhoneNum(number);
  std::wstring national = number;
  std::wstring code;
  SplitePhoneNum(number, national, code);
  return L'+' + code + MakeSecurityPhoneNum(national);
}

}  // namespace rav::putil
