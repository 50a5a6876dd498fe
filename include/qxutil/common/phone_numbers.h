#pragma once

// The calling areas that the clients serve, and phone numbers masked for display. Any thread may
// call.

#include <string>
#include <vector>

#include "qxutil/base/export.h"

namespace rav::putil {

/// The calling areas. Their codes are 86, 886, 852 and 853.
enum EPhoneAeroTag : int {
  kAeroMainland = 0,
  kAeroTaiwan = 1,
  kAeroHongKong = 2,
  kAeroMacao = 3,
};

/// One calling area.
struct SPhoneAeroInfo {
  std::wstring code;  ///< Without a '+'.
  std::wstring name;  ///< In Chinese.
  EPhoneAeroTag tag = kAeroMainland;
  bool is_default = false;  ///< Assumed for a number that begins with no known code.
};

/// All the areas, in the order of their tags.
QX_API std::vector<SPhoneAeroInfo> GetPhoneAeroList();

/// The area that has `is_default` set: the mainland.
QX_API SPhoneAeroInfo GetDefaultAero();

/// The area with exactly this code or tag. If there is none, the code and the name are empty.
QX_API SPhoneAeroInfo GetPhoneAeroInfo(const std::wstring& code);
QX_API SPhoneAeroInfo GetPhoneAeroInfo(EPhoneAeroTag tag);

/// Splits `number` after its calling code, which has no '+'. If it begins with no known code,
/// `code` becomes the default one and `national` is left as it was.
QX_API void SplitePhoneNum(const std::wstring& number, std::wstring& national, std::wstring& code);

/// Hides four digits near the middle: "138****5678", "138-****-5678". Full-width digits count too.
/// A text with fewer than four digits comes back as it is.
QX_API std::wstring MakeSecurityPhoneNum(const std::wstring& number);

/// MakeSecurityPhoneNum(). With `split`, only the national part is masked, and '+' and the calling
/// code (or the default one) go before it: "85212345678" gives "+85212****78".
QX_API std::wstring GeneratorSecurityPhoneNum(const std::wstring& number, bool split);

}  // namespace rav::putil
