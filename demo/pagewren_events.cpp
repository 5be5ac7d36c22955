/*
 * Receives the control's events and turns each into a typed call on the handler. Connect finds the
 * control's connection point and advises a CSink there; the control then calls CSink::Invoke,
 * which unpacks the arguments through CEventArg and passes them on. The sink is reference counted
 * and may outlive the connection, so Disconnect first cuts its link to the handler and then
 * releases everything. Connect may be called again, as it begins by disconnecting.
 */
#include "demo/pagewren_events.h"

#include "control/com/variant.h"
#include "demo/pagewren_ids.h"

namespace {

enum : DISPID { kNewMsg = 1, kNewReport = 2, kNewIncommingCall = 3, kConnectionChanged = 4 };

// One event argument in the type the event declares. Arguments come last one first.
class CEventArg {
 public:
  // Position counts from the first declared argument, while rgvarg holds them reversed: with five
  // arguments, position 0 is rgvarg[4] and position 4 is rgvarg[0]. The range test comes first,
  // since the unsigned subtraction would wrap if position were too large. VariantCopyInd also
  // follows by-reference values, and the change of type works on the copy, leaving the caller's
  // argument alone.
  CEventArg(const DISPPARAMS& params, UINT position, VARTYPE type) {
    const UINT count = params.cArgs;
    ok_ = position < count &&
          SUCCEEDED(VariantCopyInd(v_.get(), &params.rgvarg[count - 1 - position])) &&
          SUCCEEDED(VariantChangeType(v_.get(), v_.get(), 0, type));
  }

  bool ok() const { return ok_; }
  // Meaningful only for an argument built with VT_I4, as Text is only for VT_BSTR; neither checks
  // the type again.
  long Number() const { return ok_ ? V_I4(&*v_) : 0; }
  std::wstring Text() const {
    if (!ok_ || !V_BSTR(&*v_)) return {};
    // The stored length is used, so a null character inside the text does not cut it short.
    return std::wstring(V_BSTR(&*v_), SysStringLen(V_BSTR(&*v_)));
  }

 private:
  CVariant v_;
  bool ok_;
};

}  // namespace

class CPagewrenEventConnection::CSink : public IDispatch {
 public:
  explicit CSink(CPagewrenEventHandler* handler) : handler_(handler) {}
  // After this, events are still accepted and answered with S_OK, but go nowhere.
  void Forget() { handler_ = nullptr; }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    // The event interface is a dispatch interface, so the same IDispatch pointer answers for its
    // identifier too.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, kPagewrenEventsIid)) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG refs = --refs_;
    if (refs == 0) delete this;
    return refs;
  }

  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }

  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    if (!params) return E_POINTER;
    // The handler may end the connection while it runs (a modal box, the dialog closing).
    ComPtr<CSink> keep = ComPtr<CSink>::Share(this);
    switch (id) {
      case kNewMsg: {
        CEventArg index(*params, 0, VT_I4), phone(*params, 1, VT_BSTR), text(*params, 2, VT_BSTR),
            time(*params, 3, VT_BSTR), code(*params, 4, VT_I4);
        // An argument that is absent or cannot be converted rejects the whole event, so the
        // handler never sees a partly filled one. Extra arguments are not refused.
        if (!(index.ok() && phone.ok() && text.ok() && time.ok() && code.ok()))
          return DISP_E_BADPARAMCOUNT;
        if (handler_)
          handler_->OnNewMsg(index.Number(), phone.Text(), text.Text(), time.Text(), code.Number());
        return S_OK;
      }
      case kNewReport: {
        CEventArg index(*params, 0, VT_I4), phone(*params, 1, VT_BSTR), time(*params, 2, VT_BSTR),
            delivery(*params, 3, VT_I4);
        if (!(index.ok() && phone.ok() && time.ok() && delivery.ok())) return DISP_E_BADPARAMCOUNT;
        if (handler_)
          handler_->OnNewReport(index.Number(), phone.Text(), time.Text(), delivery.Number());
        return S_OK;
      }
      case kNewIncommingCall: {
        CEventArg phone(*params, 0, VT_BSTR);
        if (!phone.ok()) return DISP_E_BADPARAMCOUNT;
        if (handler_) handler_->OnNewIncommingCall(phone.Text());
        return S_OK;
      }
      case kConnectionChanged: {
        CEventArg connected(*params, 0, VT_I4);
        if (!connected.ok()) return DISP_E_BADPARAMCOUNT;
        if (handler_) handler_->OnConnectionChanged(connected.Number());
        return S_OK;
      }
      default: return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  // Private, so that a sink ends only through Release.
  virtual ~CSink() = default;

  ULONG refs_ = 1;
  CPagewrenEventHandler* handler_;
};

CPagewrenEventConnection::CPagewrenEventConnection() = default;
CPagewrenEventConnection::~CPagewrenEventConnection() { Disconnect(); }

bool CPagewrenEventConnection::Connect(IDispatch* control, CPagewrenEventHandler* handler) {
  Disconnect();
  ComPtr<IConnectionPointContainer> container;
  if (control) control->QueryInterface(IID_IConnectionPointContainer, container.put_void());
  if (!container || FAILED(container->FindConnectionPoint(kPagewrenEventsIid, point_.put())))
    return false;
  // The new sink's first reference is ours.
  *sink_.put() = new CSink(handler);
  // On success the control's side holds its own reference to the sink, and cookie_ is what ends
  // the advice later.
  if (SUCCEEDED(point_->Advise(sink_.get(), &cookie_))) return true;
  Disconnect();
  return false;
}

void CPagewrenEventConnection::Disconnect() {
  // Forget comes before Unadvise, so an event arriving during or after it cannot reach the
  // handler. The members are then cleared, which makes a second call, such as the destructor's,
  // harmless.
  if (sink_) sink_->Forget();
  if (point_ && cookie_) point_->Unadvise(cookie_);
  cookie_ = 0;
  point_.reset();
  sink_.reset();
}
