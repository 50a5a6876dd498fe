#pragma once

#include "qxutil/base/windows.h"

/// The IUnknown part of a COM object on a test's stack, which only counts its references.
template <class Interface = IUnknown>
struct CountedObject : Interface {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    *object = id == __uuidof(Interface) ? this : nullptr;
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }

  int references = 0;
};
