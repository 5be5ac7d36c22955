// IUnknown for a heap object of the server that offers one interface: reference counting,
// QueryInterface, and the module lock that keeps the server loaded while the object lives.
#pragma once
#include <objbase.h>

#include "control/com/module.h"

template <typename Interface>
class CUnknownImpl : public Interface {
 public:
  virtual ~CUnknownImpl() = default;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(Interface))) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG refs = --refs_;
    if (refs == 0) delete this;
    return refs;
  }

 private:
  CModuleLock module_lock_;
  ULONG refs_ = 1;
};
