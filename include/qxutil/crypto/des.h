#pragma once

// DES in cipher block chaining mode with PKCS #5 padding, done by Windows. It is here for stored
// data and for peers that use it, not for new secrets: a DES key can be found by trying them all.
//
// The key is the first 8 bytes of the key text's UTF-8 form, and a text of fewer than 8 UTF-16
// units is refused. Every failure gives 0. Any thread may call.

#include <string_view>

#include "qxutil/base/export.h"
#include "qxutil/crypto/atl_string.h"

/// Sets the initialisation vector of all later calls in the process; the default is "vimbrak3".
/// Data can be read only under the vector that it was written with. False, changing nothing, unless
/// `vector` has exactly 8 bytes.
QX_API bool DESSetInitializationVector(std::string_view vector);

/// Encrypts the UTF-8 form of `text` into `out` and returns the size, which for n bytes of text is
/// n / 8 * 8 + 8. Writes nothing if `outSize` is less than that. No terminator is added.
QX_API unsigned long DESEncrypt(ATL::CStringW text, ATL::CStringW key, unsigned char* out,
                                unsigned long outSize);

/// Decrypts in place and returns the size of the UTF-8 text now at `data`, with no terminator. So 0
/// means either an empty text or a failure, after which `data` holds nothing of use. A wrong key is
/// noticed only by the padding, which about one in 256 passes.
QX_API unsigned long DESDecrypt(unsigned char* data, unsigned long length, ATL::CStringW key);
