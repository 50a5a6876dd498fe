#pragma once

#include "qxutil/base/logging.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"

namespace qx::win {

/// Owns one reference to a COM interface. It can be moved but not copied.
///
///     ScopedComPtr<IShellLinkW> link;
///     ScopedComPtr<IPersistFile> file;
///     if (FAILED(link.CreateInstance(CLSID_ShellLink, CLSCTX_INPROC_SERVER))) return false;
///     if (FAILED(file.QueryFrom(link.Get()))) return false;
template <class Interface>
class ScopedComPtr {
 public:
  /// Fills an empty holder with a new object of the class. The thread must have initialised COM.
  HRESULT CreateInstance(REFCLSID class_id, DWORD context) {
    return ::CoCreateInstance(class_id, nullptr, context, __uuidof(Interface), ReceiveUntyped());
  }

  /// Fills an empty holder with this interface of `object`, which must not be null.
  HRESULT QueryFrom(IUnknown* object) {
    DCHECK_AS(object, "object != NULL");
    return object ? object->QueryInterface(__uuidof(Interface), ReceiveUntyped()) : E_POINTER;
  }

  /// The address for a call to store a reference at. A DCHECK fails if one is still held, which is
  /// then released.
  Interface** Receive() {
    DCHECK_AS(!reference_, "!this->ptr_") << "Object leak. Pointer must be NULL";
    return reference_.Receive();
  }

  /// Releases the reference, if any.
  void Reset() { reference_.Close(); }

  /// The interface, which stays owned; null if there is none.
  Interface* Get() const { return reference_.Get(); }
  explicit operator bool() const { return reference_.IsValid(); }

  Interface* operator->() const {
    DCHECK_AS(reference_, "this->ptr_ != NULL");
    return Get();
  }

 private:
  struct Traits {
    using Value = Interface*;
    static void Free(Interface* object) { object->Release(); }
  };

  void** ReceiveUntyped() { return reinterpret_cast<void**>(Receive()); }

  BasicScopedResource<Traits> reference_;
};

}  // namespace qx::win
