#pragma once

// The texts of indicator formulas.

#include <string>

#include "qxutil/base/export.h"

namespace fw::zb_utils {

/// `formula` on one line and without its note, which is everything up to and including the first
/// "}}AFX". Carriage returns and line feeds are removed, and the text ends at its first NUL.
QX_API std::string GetFormulaStrWithhoutNotes(std::string formula);

/// 1 if `text`, which must not be null, holds ASCII punctuation other than '_', or one of the
/// Chinese marks ·！￥…（）【】｛｝《》？，。、；‘’“”：—. Otherwise 0.
QX_API int IsHasInvalidStr(const wchar_t* text);

}  // namespace fw::zb_utils
