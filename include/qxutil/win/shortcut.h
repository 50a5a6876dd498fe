#pragma once

// Shell shortcuts (.lnk files). The calling thread must have initialised COM.

#include <cstdint>
#include <string>

#include "qxutil/base/export.h"
#include "qxutil/files/file_path.h"

namespace qx::win {

/// What to store in a shortcut. A member counts only if its bit is set in `options`:
///
///     {.target = program, .options = ShortcutProperties::kTarget}
struct ShortcutProperties {
  enum Option : uint32_t {
    kTarget = 0x1,
    kWorkingDirectory = 0x2,
    kArguments = 0x4,
    kDescription = 0x8,
    kIcon = 0x10,      ///< With `icon_index`.
    kAppId = 0x20,     ///< Ignored before Windows 7.
    kDualMode = 0x40,  ///< Ignored before Windows 7.
  };

  FilePath target = {};
  FilePath working_directory = {};
  std::wstring arguments = {};
  std::wstring description = {};
  FilePath icon = {};
  int icon_index = 0;
  std::wstring app_id = {};  ///< See SetAppIdForPropertyStore().
  bool dual_mode = false;
  uint32_t options = 0;
};

/// Any other value creates a shortcut without insisting on a target.
enum ShortcutOperation : int {
  kCreateShortcut = 0,  ///< Replaces any that exists. Without a target it fails, as does a DCHECK.
  kUpdateShortcut = 1,  ///< Changes one that exists, keeps its other properties, tells the shell.
};

/// Writes the shortcut file. If a property cannot be set, nothing is written.
QX_API bool CreateOrUpdateShortcutLink(const FilePath& shortcut,
                                       const ShortcutProperties& properties,
                                       ShortcutOperation operation);

/// Reads a shortcut's target, which the shell may search for if it has moved, and its arguments.
/// Either output may be null, and neither is changed on failure.
QX_API bool ResolveShortcut(const FilePath& shortcut, FilePath* target, std::wstring* arguments);

/// Ask the shell to pin or unpin the shortcut. False if it refuses, and before Windows 7.
QX_API bool TaskbarPinShortcutLink(const wchar_t* shortcut);
QX_API bool TaskbarUnpinShortcutLink(const wchar_t* shortcut);

}  // namespace qx::win
