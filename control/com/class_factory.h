// The class factory of the server's two classes, the control and its property page.
#pragma once
#include <objbase.h>

#include "control/com/unknown_impl.h"

// Creators of the server's classes (each defined with its class).
HRESULT CreatePagewrenControl(REFIID iid, void** out);
HRESULT CreatePagewrenPropPage(REFIID iid, void** out);

class CClassFactory : public CUnknownImpl<IClassFactory> {
 public:
  using Create = HRESULT (*)(REFIID iid, void** out);
  explicit CClassFactory(Create create) : create_(create) {}

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  STDMETHODIMP LockServer(BOOL lock) override;

 private:
  Create create_;
};
