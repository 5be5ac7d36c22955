// The control's one connection point, for its event interface. It lives inside the control and
// shares the control's reference count.
#pragma once
#include <ocidl.h>
#include <olectl.h>

#include <utility>
#include <vector>

#include "control/com/com_ptr.h"

class CEventConnectionPoint : public IConnectionPoint {
 public:
  CEventConnectionPoint(IConnectionPointContainer* owner, REFIID iid) : owner_(owner), iid_(iid) {}
  virtual ~CEventConnectionPoint() = default;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return owner_->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return owner_->Release(); }

  STDMETHODIMP GetConnectionInterface(IID* iid) override;
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** out) override;
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
  STDMETHODIMP Unadvise(DWORD cookie) override;
  STDMETHODIMP EnumConnections(IEnumConnections** out) override;

  // Calls the event on every advised sink. `args` holds the parameters last to first, as
  // DISPPARAMS wants them.
  void Fire(DISPID dispid, VARIANTARG* args, UINT count);

 private:
  IConnectionPointContainer* owner_;
  IID iid_;
  std::vector<std::pair<DWORD, ComPtr<IDispatch>>> sinks_;
  DWORD next_cookie_ = 1;
};

// An enumerator over the one connection point.
HRESULT CreateConnectionPointEnumerator(IConnectionPoint* point, IEnumConnectionPoints** out);
