#pragma once

#include <cstdlib>
#include <string>

#include "qxutil/base/export.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"
#include "qxutil/files/file_path.h"

namespace qx {

/// The texts of a program's or DLL's version resource.
class QX_API FileVersionInfo {
 public:
  /// A new FileVersionInfoWin, which the caller owns. Null if the file has no version resource, or
  /// one that lists no translation.
  static FileVersionInfo* CreateFileVersionInfo(const FilePath& file);

  /// The same for the file of a loaded module; of the executable if `module` is null.
  static FileVersionInfo* CreateFileVersionInfoForModule(HMODULE module);

  virtual ~FileVersionInfo();

  /// Each is the value of the like name, "CompanyName" and so on; empty if there is none.
  virtual std::wstring company_name() const = 0;
  virtual std::wstring company_short_name() const = 0;
  virtual std::wstring product_name() const = 0;
  virtual std::wstring product_short_name() const = 0;
  virtual std::wstring internal_name() const = 0;
  virtual std::wstring product_version() const = 0;
  virtual std::wstring private_build() const = 0;
  virtual std::wstring special_build() const = 0;
  virtual std::wstring comments() const = 0;
  virtual std::wstring original_filename() const = 0;
  virtual std::wstring file_description() const = 0;
  virtual std::wstring file_version() const = 0;
  virtual std::wstring legal_copyright() const = 0;
  virtual std::wstring legal_trademarks() const = 0;
  virtual std::wstring last_change() const = 0;

  /// True if the value "Official Build" is "1".
  virtual bool is_official_build() const = 0;
};

/// A version resource in memory, which can also be asked for values of any other name.
class QX_API FileVersionInfoWin : public FileVersionInfo {
 public:
  /// Takes ownership of `block`, which came from calloc() and was filled by GetFileVersionInfoW().
  FileVersionInfoWin(void* block, int language, int code_page);
  ~FileVersionInfoWin() override;

  std::wstring company_name() const override;
  std::wstring company_short_name() const override;
  std::wstring product_name() const override;
  std::wstring product_short_name() const override;
  std::wstring internal_name() const override;
  std::wstring product_version() const override;
  std::wstring private_build() const override;
  std::wstring special_build() const override;
  std::wstring comments() const override;
  std::wstring original_filename() const override;
  std::wstring file_description() const override;
  std::wstring file_version() const override;
  std::wstring legal_copyright() const override;
  std::wstring legal_trademarks() const override;
  std::wstring last_change() const override;
  bool is_official_build() const override;

  /// Looks under this object's language and then the user's, first with this object's code page and
  /// then with 1252. False, with `value` as it was, if none of the four has it.
  bool GetValue(const std::wstring& name, std::wstring* value) const;

  /// The same, but empty if there is no such value.
  std::wstring GetStringValue(const std::wstring& name) const;

  /// The version numbers and flags, valid while this object lives; null if the resource has none.
  const VS_FIXEDFILEINFO* fixed_file_info() const { return fixed_file_info_; }

 private:
  const ScopedResource<void*, std::free> block_;
  const int language_;
  const int code_page_;
  const VS_FIXEDFILEINFO* const fixed_file_info_;
};

}  // namespace qx
