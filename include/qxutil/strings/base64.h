#pragma once

// Base64 in the standard alphabet of RFC 4648, padded with '=' and without line breaks. Every
// function replaces its output on success and leaves it untouched on failure. Encoding cannot fail,
// and a negative length counts as 0.

#include <string>

#include "qxutil/base/export.h"
#include "qxutil/strings/string_piece.h"

namespace qx {

/// Encodes all the bytes given.
QX_API bool Base64Encode(StringPiece input, std::string* output);
QX_API bool base64_encode(const char* data, int length, std::string& output);
QX_API std::string Base64Encode(const std::string& input);

/// Strict decoding: false unless the length is a multiple of four and the text has only digits and
/// up to two final '='. The spare bits of the last digit are not checked ("QR==" gives "A").
QX_API bool Base64Decode(StringPiece input, std::string* output);
QX_API bool base64_decode(const char* text, int length, std::string& output);

/// The decoded bytes, or nothing if strict decoding fails.
QX_API std::string Base64Decode(const std::string& input);

/// The same for a text, by way of its bytes in the system's ANSI code page: characters that the
/// code page lacks are lost, and the text ends at its first NUL.
QX_API std::wstring Base64Encode(const std::wstring& input);
QX_API std::wstring Base64Decode(const std::wstring& input);

}  // namespace qx

namespace fw::convert_util {

/// The same as qx::Base64Encode and the strict qx::Base64Decode.
QX_API bool Base64Encode(const std::string& input, std::string& output);
QX_API bool Base64Decode(const std::string& input, std::string& output);

}  // namespace fw::convert_util

/// The same as qx::base64_encode.
QX_API bool base64_encode(const char* data, int length, std::string& output);

/// Lenient decoding, unlike qx::base64_decode: the padding may be missing or up to three '=' long,
/// and a lone last digit is ignored. False if anything but digits stands before the padding.
QX_API bool base64_decode(const char* text, int length, std::string& output);

/// The encoder that names the users' folders. It is not quite Base64: a text that needs no padding
/// gets one '=' all the same ("abc" gives "YWJj=", "" gives "=").
class QX_API CBase64Coding {
 protected:
  /// Fills `decoder_table_`, for derived classes that decode. Nothing here calls it.
  virtual void m_InitializeDecoderTable();

 public:
  CBase64Coding();
  CBase64Coding(const CBase64Coding&) = delete;
  CBase64Coding& operator=(const CBase64Coding&) = delete;
  virtual ~CBase64Coding();

  /// Replaces `destination` with the encoded `source` and returns 1. Any number of threads may
  /// encode with one object.
  virtual int Encode(const std::string& source, std::string& destination);
  virtual int Encode(const std::string& source, std::wstring& destination);

 protected:
  /// For each byte its value as a digit, 254 for white space (tab, CR, LF, space) or 255 for
  /// anything else, '=' included. The first entry is 0 for as long as the table is not filled.
  unsigned char decoder_table_[256] = {};
};
