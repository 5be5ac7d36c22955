#include "control/com/pagewren_com.h"

#include "control/com/about_box.h"
#include "control/com/bstr.h"
#include "control/com/com_boundary.h"
#include "control/com/guids.h"

HRESULT CreatePagewrenControl(REFIID iid, void** out) {
  CPagewrenCom* control = new CPagewrenCom();
  HRESULT hr = control->QueryInterface(iid, out);
  control->Release();
  return hr;
}

CPagewrenCom::CPagewrenCom() : events_(this, DIID__DPagewrenEvents) {
  ctrl_.SetSite(this);
  // 32 x 32 pixels at 96 dpi, in HIMETRIC.
  extent_ = {847, 847};
}

CPagewrenCom::~CPagewrenCom() {
  window_.Destroy();
  // The control disconnects when it goes; by then there is no window and no one to fire at.
  ctrl_.SetSite(nullptr);
}

STDMETHODIMP CPagewrenCom::QueryInterface(REFIID iid, void** out) {
  return ComBoundary([&]() -> HRESULT {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, DIID__DPagewren))
      *out = static_cast<IDispatch*>(this);
    else if (IsEqualIID(iid, IID_IProvideClassInfo) || IsEqualIID(iid, IID_IProvideClassInfo2))
      *out = static_cast<IProvideClassInfo2*>(this);
    else if (IsEqualIID(iid, IID_IConnectionPointContainer))
      *out = static_cast<IConnectionPointContainer*>(this);
    else if (IsEqualIID(iid, IID_IOleObject))
      *out = static_cast<IOleObject*>(this);
    else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceObject))
      *out = static_cast<IOleInPlaceObject*>(this);
    else if (IsEqualIID(iid, IID_IOleInPlaceActiveObject))
      *out = static_cast<IOleInPlaceActiveObject*>(this);
    else if (IsEqualIID(iid, IID_IOleControl))
      *out = static_cast<IOleControl*>(this);
    else if (IsEqualIID(iid, IID_IViewObject) || IsEqualIID(iid, IID_IViewObject2))
      *out = static_cast<IViewObject2*>(this);
    else if (IsEqualIID(iid, IID_IPersist) || IsEqualIID(iid, IID_IPersistStreamInit))
      *out = static_cast<IPersistStreamInit*>(this);
    else if (IsEqualIID(iid, IID_IPersistPropertyBag))
      *out = static_cast<IPersistPropertyBag*>(this);
    else if (IsEqualIID(iid, IID_ISpecifyPropertyPages))
      *out = static_cast<ISpecifyPropertyPages*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  });
}

STDMETHODIMP_(ULONG) CPagewrenCom::Release() {
  ULONG refs = --refs_;
  if (refs == 0) delete this;
  return refs;
}

void CPagewrenCom::SetTimer(uint32_t id, uint32_t period_ms) {
  ::SetTimer(window_.hwnd(), id, period_ms, nullptr);
}

void CPagewrenCom::KillTimer(uint32_t id) { ::KillTimer(window_.hwnd(), id); }

std::function<void()> CPagewrenCom::PollRequester() {
  const HWND hwnd = window_.hwnd();
  if (!hwnd) return {};
  return [hwnd] { PostMessageW(hwnd, kPollMessage, 0, 0); };
}

void CPagewrenCom::OnPoll() {
  // An event handler may release the control: keep it alive until the poll is over.
  ComPtr<IDispatch> self = ComPtr<IDispatch>::Share(this);
  ctrl_.Poll();
}

namespace {

VARIANTARG NumberArg(int32_t n) {
  VARIANTARG v;
  VariantInit(&v);
  V_VT(&v) = VT_I4;
  V_I4(&v) = n;
  return v;
}

VARIANTARG TextArg(const CBstr& text) {
  VARIANTARG v;
  VariantInit(&v);
  V_VT(&v) = VT_BSTR;
  V_BSTR(&v) = text.get();
  return v;
}

}  // namespace

void CPagewrenCom::FireNewMsg(int32_t index, const std::u16string& phone,
                              const std::u16string& text, const std::u16string& time,
                              int32_t code) {
  CBstr phone_b(phone), text_b(text), time_b(time);
  VARIANTARG args[] = {NumberArg(code), TextArg(time_b), TextArg(text_b), TextArg(phone_b),
                       NumberArg(index)};
  events_.Fire(1, args, 5);
}

void CPagewrenCom::FireNewReport(int32_t index, const std::u16string& phone,
                                 const std::u16string& time, int32_t delivery) {
  CBstr phone_b(phone), time_b(time);
  VARIANTARG args[] = {NumberArg(delivery), TextArg(time_b), TextArg(phone_b), NumberArg(index)};
  events_.Fire(2, args, 4);
}

void CPagewrenCom::FireNewIncommingCall(const std::u16string& phone) {
  CBstr phone_b(phone);
  VARIANTARG args[] = {TextArg(phone_b)};
  events_.Fire(3, args, 1);
}

void CPagewrenCom::FireConnectionChanged(int32_t connected) {
  VARIANTARG args[] = {NumberArg(connected)};
  events_.Fire(4, args, 1);
}

void CPagewrenCom::FireNewUSSD(int32_t status, const std::u16string& text) {
  CBstr text_b(text);
  VARIANTARG args[] = {TextArg(text_b), NumberArg(status)};
  events_.Fire(5, args, 2);
}

void CPagewrenCom::ShowAboutBox() { ShowPagewrenAboutBox(ContainerWindow()); }

HWND CPagewrenCom::ContainerWindow() {
  HWND hwnd = nullptr;
  if (in_place_site_) in_place_site_->GetWindow(&hwnd);
  return hwnd;
}
