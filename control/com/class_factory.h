// The class factory of the server's two classes, the control and its property page.
#pragma once
#include <objbase.h>

#include "control/com/module.h"

// Creators of the server's classes (each defined with its class).
HRESULT CreatePagewrenControl(REFIID iid, void** out);
HRESULT CreatePagewrenPropPage(REFIID iid, void** out);

class CClassFactory : public IClassFactory {
 public:
  using Create = HRESULT (*)(REFIID iid, void** out);
  explicit CClassFactory(Create create) : create_(create) {}
  virtual ~CClassFactory() = default;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  STDMETHODIMP LockServer(BOOL lock) override;

 private:
  CModuleLock module_lock_;
  ULONG refs_ = 1;
  Create create_;
};
