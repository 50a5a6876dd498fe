#include "qxutil/win/data_resource.h"

#include <utility>

#include "qxutil/base/logging.h"

namespace qx::win {

bool GetDataResourceFromModule(HMODULE module, int resource_id, void** data, size_t* length) {
  if (!module) return false;
  if (!std::in_range<WORD>(resource_id)) {
    NOTREACHED();
    return false;
  }
  const HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(resource_id), L"BINDATA");
  if (!resource) return false;
  const HGLOBAL loaded = ::LoadResource(module, resource);
  void* const bytes = loaded ? ::LockResource(loaded) : nullptr;
  if (!bytes) return false;
  *data = bytes;
  *length = ::SizeofResource(module, resource);
  return true;
}

}  // namespace qx::win
