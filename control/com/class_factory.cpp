#include "control/com/class_factory.h"

#include "control/com/com_boundary.h"

STDMETHODIMP CClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  return ComBoundary([&]() -> HRESULT {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return create_(iid, out);
  });
}

STDMETHODIMP CClassFactory::LockServer(BOOL lock) {
  return ComBoundary([&]() -> HRESULT {
    if (lock)
      ModuleLock();
    else
      ModuleUnlock();
    return S_OK;
  });
}
