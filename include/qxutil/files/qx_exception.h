#pragma once

#include <exception>
#include <string>

#include "qxutil/base/export.h"

namespace qx {

/// A failure that has a Windows error code.
class QX_API QXException : public std::exception {
 public:
  QXException(const std::string& text, int error_code);
  ~QXException() override;

  /// The text, " :" and the system's words for the code, which usually end in a line break. It is
  /// in the system code page.
  const char* what() const noexcept override;

  int error_code() const { return error_code_; }

 private:
  int error_code_;
  std::string message_;
};

/// What QXFile::CopyFileW() throws.
class QX_API QXFileException : public QXException {
 public:
  using QXException::QXException;
  ~QXFileException() override;
};

}  // namespace qx
