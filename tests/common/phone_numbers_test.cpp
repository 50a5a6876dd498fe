#include "qxutil/common/phone_numbers.h"

#include <gtest/gtest.h>

namespace rav::putil {
namespace {

TEST(PhoneNumbers, FindsAreasByExactCodeOrTag) {
  std::wstring list;
  for (const SPhoneAeroInfo& area : GetPhoneAeroList()) {
    list += area.code + area.name;
    EXPECT_EQ(GetPhoneAeroInfo(area.code).name, area.name);
    EXPECT_EQ(GetPhoneAeroInfo(area.tag).name, area.name);
  }
  EXPECT_EQ(list, L"86中国886中国台湾852中国香港853中国澳门");
  EXPECT_EQ(GetDefaultAero().code, L"86");
  EXPECT_EQ(GetPhoneAeroInfo(L"+852").code, L"");
  EXPECT_EQ(GetPhoneAeroInfo(EPhoneAeroTag{4}).name, L"");
}

TEST(PhoneNumbers, AnUnknownCodeLeavesTheNationalNumberAlone) {
  std::wstring national, code;
  SplitePhoneNum(L"88612345678", national, code);
  EXPECT_EQ(code + L' ' + national, L"886 12345678");
  SplitePhoneNum(L"99912345", national, code);
  EXPECT_EQ(code + L' ' + national, L"86 12345678");
}

TEST(PhoneNumbers, HidesFourDigitsHoweverTheNumberIsWritten) {
  const std::pair<const wchar_t*, const wchar_t*> rows[] = {
      {L"13812345678", L"138****5678"},
      {L"12345", L"****5"},
      {L"123", L"123"},
      {L"tel 123", L"tel 123"},
      {L"+8613812345678", L"+86138****5678"},
      {L"010-12345678", L"010-1234****"},
      {L"138-1234-5678", L"138-****-5678"},
      {L"12 34 56 78", L"12 ** ** 78"},
      {L"１３８１２３４５６７８", L"１３８****５６７８"},
  };
  for (const auto& [number, masked] : rows) EXPECT_EQ(MakeSecurityPhoneNum(number), masked);
}

TEST(PhoneNumbers, SplittingPutsTheCodeInFront) {
  EXPECT_EQ(GeneratorSecurityPhoneNum(L"85212345678", true), L"+85212****78");
  EXPECT_EQ(GeneratorSecurityPhoneNum(L"13812345678", true), L"+86138****5678");
  EXPECT_EQ(GeneratorSecurityPhoneNum(L"85212345678", false), L"852****5678");
}

}  // namespace
}  // namespace rav::putil
