#pragma once

#include "qxutil/base/export.h"

namespace qx::win {

/// Releases of Windows, in order: compare them with < and >=.
enum Version {
  kVersionBeforeXp = 0,
  kVersionXp = 1,          ///< 5.1.
  kVersionServer2003 = 2,  ///< 5.2 and any later 5.x.
  kVersionVista = 3,       ///< 6.0.
  kVersionWindows7 = 4,    ///< 6.1.
  kVersionWindows8 = 5,    ///< 6.2 and any later 6.x.
  kVersionNewer = 6,       ///< Any major version above 6.
};

/// Processor architectures.
enum Architecture {
  kArchitectureX86 = 0,
  kArchitectureX64 = 1,
  kArchitectureIa64 = 2,
  kArchitectureOther = 3,
};

/// What the process is running on. Any thread may ask.
class QX_API OSInfo {
 public:
  /// The one record, read on first use and valid from then on.
  static const OSInfo* GetInstance();

  /// Windows admits to nothing later than kVersionWindows8 unless the program's manifest names it.
  Version version() const { return version_; }

  /// The machine's own architecture, whatever the process was built for.
  Architecture architecture() const { return architecture_; }

 private:
  OSInfo();

  Version version_;
  Architecture architecture_;
};

/// Short for OSInfo::GetInstance()->version().
QX_API Version GetVersion();

}  // namespace qx::win
