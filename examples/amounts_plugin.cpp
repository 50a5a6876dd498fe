// A plug-in that writes large amounts briefly: 1250000 as "1.25M".

#include <qxutil/common/amounts.h>
#include <qxutil/logmgr/log_statement.h>
#include <qxutil/strings/utf_conversions.h>

#include <string_view>

#include "amount_formatter.h"

namespace {

class BriefFormatter : public AmountFormatter {
 public:
  // The library formats to wide text, while the interface promises UTF-8.
  std::string Format(double amount) const override {
    return qx::WideToUTF8(fw::convert_util::FormatWYNoLastZeroUniversal(amount));
  }
};

}  // namespace

extern "C" __declspec(dllexport) bool x3InitPlugin(HMODULE, void*) {
  FW_LOG(kInfo, "amounts") << "loaded";
  return true;
}

extern "C" __declspec(dllexport) void x3FreePlugin() { FW_LOG(kInfo, "amounts") << "unloading"; }

// Creates an object only if both the class and the interface match; otherwise it returns false and
// leaves the output pointer untouched. The caller owns the result. The names are compared by
// content, as the caller's string may lie at another address.
extern "C" __declspec(dllexport) bool x3CreateObject(const char* class_id, long interface_id,
                                                     x3::IObject** object) {
  if (std::string_view(class_id) != AmountFormatter::kClassId ||
      interface_id != AmountFormatter::kInterfaceId) {
    return false;
  }
  *object = new BriefFormatter;
  return true;
}
