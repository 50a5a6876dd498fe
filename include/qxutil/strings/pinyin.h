#pragma once

// Pinyin initials of GB2312 text, for sorting and quick search. A character with several readings
// always gives the same one.

#include "qxutil/base/export.h"

namespace qx {

/// The initial of the character at `text`, which must not be null; `next` is set to the character
/// after it. At the end of the text, or of a text cut inside a character, the result is 0 and
/// `next` is null.
///
/// ASCII gives itself, and a full-width letter or digit its ASCII form. A level-1 (common) Chinese
/// character gives an upper-case letter, a level-2 one a lower-case letter, and the rest '?'.
QX_API char GetCharBinary(unsigned char* text, unsigned char*& next);

/// Writes the upper-case initials of the first five characters of `text`, not counting spaces, and
/// returns `out`. A null `text` writes nothing. No terminator is written, so zero the buffer first:
///
///     char initials[6] = {};
///     GetNamePY(name, initials);
QX_API char* GetNamePY(const char* text, char* out);

}  // namespace qx

namespace fw::convert_util {

/// The same as qx::GetNamePY.
QX_API char* GetNamePY(const char* text, char* out);

}  // namespace fw::convert_util
