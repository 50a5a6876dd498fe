#pragma once

#include <string>

#include "qxutil/base/export.h"

/// Knows where the installation's support file is. Despite its name it reads nothing.
class QX_API SupportIniReader {
 public:
  /// The process's instance, made by the first call on any thread and valid until Delete().
  static SupportIniReader* GetInstance();

  /// Destroys that instance, if there is one. The next GetInstance() makes another.
  static void Delete();

  /// config\support.cfg in the home folder; empty unless this is the instance or a copy of it.
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};
