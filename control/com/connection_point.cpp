#include "control/com/connection_point.h"

#include "control/com/com_boundary.h"
#include "control/com/unknown_impl.h"

STDMETHODIMP CEventConnectionPoint::QueryInterface(REFIID iid, void** out) {
  return ComBoundary([&]() -> HRESULT {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPoint)) {
      *out = static_cast<IConnectionPoint*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  });
}

STDMETHODIMP CEventConnectionPoint::GetConnectionInterface(IID* iid) {
  return ComBoundary([&]() -> HRESULT {
    if (!iid) return E_POINTER;
    *iid = iid_;
    return S_OK;
  });
}

STDMETHODIMP CEventConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
  return ComBoundary([&]() -> HRESULT {
    if (!out) return E_POINTER;
    *out = owner_;
    owner_->AddRef();
    return S_OK;
  });
}

STDMETHODIMP CEventConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  return ComBoundary([&]() -> HRESULT {
    if (!sink || !cookie) return E_POINTER;
    *cookie = 0;
    // Events are dispatch calls: a sink must speak the event interface, or plain IDispatch.
    ComPtr<IDispatch> dispatch;
    if (FAILED(sink->QueryInterface(iid_, dispatch.put_void())) &&
        FAILED(sink->QueryInterface(IID_IDispatch, dispatch.put_void())))
      return CONNECT_E_CANNOTCONNECT;
    *cookie = next_cookie_++;
    sinks_.emplace_back(*cookie, std::move(dispatch));
    return S_OK;
  });
}

STDMETHODIMP CEventConnectionPoint::Unadvise(DWORD cookie) {
  return ComBoundary([&]() -> HRESULT {
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
      if (it->first == cookie) {
        sinks_.erase(it);
        return S_OK;
      }
    }
    return CONNECT_E_NOCONNECTION;
  });
}

STDMETHODIMP CEventConnectionPoint::EnumConnections(IEnumConnections** out) {
  return ComBoundary([&]() -> HRESULT {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  });
}

void CEventConnectionPoint::Fire(DISPID dispid, VARIANTARG* args, UINT count) {
  DISPPARAMS params = {args, nullptr, count, 0};
  // A handler may unadvise (or advise) while it runs: call a copy of the list.
  std::vector<std::pair<DWORD, ComPtr<IDispatch>>> sinks = sinks_;
  for (auto& sink : sinks)
    sink.second->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                        nullptr, nullptr);
}

namespace {

class CConnectionPointEnumerator : public CUnknownImpl<IEnumConnectionPoints> {
 public:
  CConnectionPointEnumerator(IConnectionPoint* point, ULONG position)
      : point_(ComPtr<IConnectionPoint>::Share(point)), position_(position) {}

  STDMETHODIMP Next(ULONG count, IConnectionPoint** out, ULONG* fetched) override {
    return ComBoundary([&]() -> HRESULT {
      if (!out) return E_POINTER;
      ULONG n = 0;
      if (count > 0 && position_ == 0) {
        out[0] = point_.get();
        point_->AddRef();
        position_ = n = 1;
      }
      if (fetched) *fetched = n;
      return n == count ? S_OK : S_FALSE;
    });
  }
  STDMETHODIMP Skip(ULONG count) override {
    return ComBoundary([&]() -> HRESULT {
      if (count == 0) return S_OK;
      bool skipped = position_ == 0;
      position_ = 1;
      return skipped && count == 1 ? S_OK : S_FALSE;
    });
  }
  STDMETHODIMP Reset() override {
    return ComBoundary([&]() -> HRESULT {
      position_ = 0;
      return S_OK;
    });
  }
  STDMETHODIMP Clone(IEnumConnectionPoints** out) override {
    return ComBoundary([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = new CConnectionPointEnumerator(point_.get(), position_);
      return S_OK;
    });
  }

 private:
  ComPtr<IConnectionPoint> point_;
  ULONG position_;
};

}  // namespace

HRESULT CreateConnectionPointEnumerator(IConnectionPoint* point, IEnumConnectionPoints** out) {
  if (!out) return E_POINTER;
  *out = new CConnectionPointEnumerator(point, 0);
  return S_OK;
}
