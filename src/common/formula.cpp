#include "qxutil/common/formula.h"

#include <cwchar>
#include <string_view>

#include "qxutil/strings/string_replace.h"

namespace fw::zb_utils {
namespace {

// Stored formulas have this after their note.
constexpr std::string_view kEndOfNote = "}}AFX";

constexpr wchar_t kForbiddenPunctuation[] =
    L"~`!@#$%^&*()[]{}><?,./;'\\|\":-+="
    L"·！￥…（）【】｛｝》《？，。、；‘’“”：—";

}  // namespace

std::string GetFormulaStrWithhoutNotes(std::string formula) {
  const size_t marker = formula.find(kEndOfNote);
  if (marker != formula.npos) formula.erase(0, marker + kEndOfNote.size());
  return convert_util::WipeOffRN(formula.c_str());
}

int IsHasInvalidStr(const wchar_t* text) {
  return std::wcspbrk(text, kForbiddenPunctuation) ? 1 : 0;
}

}  // namespace fw::zb_utils
