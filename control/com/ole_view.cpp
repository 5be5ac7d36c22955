// Drawing: the control's icon at design time; at run time the control hides its window.
#include "control/com/com_boundary.h"
#include "control/com/pagewren_com.h"
#include "control/com/resource.h"
#include "control/com/variant.h"

namespace {

constexpr int kControlPixels = 32;

LONG PixelsToHimetric(int pixels, int pixels_per_inch) {
  return MulDiv(pixels, 2540, pixels_per_inch);
}

}  // namespace

void CPagewrenCom::OnPaint(HDC dc, const RECT& bounds, const RECT& invalid) {
  const SIZEL control_size = {PixelsToHimetric(kControlPixels, GetDeviceCaps(dc, LOGPIXELSX)),
                              PixelsToHimetric(kControlPixels, GetDeviceCaps(dc, LOGPIXELSY))};
  if (extent_.cx != control_size.cx || extent_.cy != control_size.cy) extent_ = control_size;
  HICON icon = LoadIconW(ModuleInstance(), MAKEINTRESOURCEW(IDI_ABOUTDLL));
  if (icon) DrawIcon(dc, bounds.left, bounds.top, icon);
  if (window_.hwnd() && AmbientUserMode() && (invalid.top >= 0 || invalid.bottom >= 0))
    SetWindowPos(window_.hwnd(), nullptr, -1000, -1000, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CPagewrenCom::AmbientUserMode() {
  if (!client_site_) return true;
  ComPtr<IDispatch> ambient = client_site_.As<IDispatch>(IID_IDispatch);
  if (!ambient) return true;
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  CVariant mode;
  if (FAILED(ambient->Invoke(DISPID_AMBIENT_USERMODE, IID_NULL, LOCALE_USER_DEFAULT,
                             DISPATCH_PROPERTYGET, &none, mode.get(), nullptr, nullptr)) ||
      FAILED(VariantChangeType(mode.get(), mode.get(), 0, VT_BOOL)))
    return true;
  return V_BOOL(mode.get()) != VARIANT_FALSE;
}

STDMETHODIMP CPagewrenCom::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc,
                                LPCRECTL bounds, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                                ULONG_PTR) {
  return ComBoundary([&]() -> HRESULT {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!dc || !bounds) return E_INVALIDARG;
    const RECT rect = {bounds->left, bounds->top, bounds->right, bounds->bottom};
    OnPaint(dc, rect, rect);
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC,
                                       LOGPALETTE** colors) {
  return ComBoundary([&]() -> HRESULT {
    if (colors) *colors = nullptr;
    return S_FALSE;  // no particular palette
  });
}

STDMETHODIMP CPagewrenCom::Freeze(DWORD, LONG, void*, DWORD*) { return E_NOTIMPL; }
STDMETHODIMP CPagewrenCom::Unfreeze(DWORD) { return E_NOTIMPL; }

STDMETHODIMP CPagewrenCom::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
  return ComBoundary([&]() -> HRESULT {
    view_sink_ = ComPtr<IAdviseSink>::Share(sink);
    view_aspects_ = aspects;
    view_advise_flags_ = flags;
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
  return ComBoundary([&]() -> HRESULT {
    if (aspects) *aspects = view_aspects_;
    if (flags) *flags = view_advise_flags_;
    if (sink) *sink = ComPtr<IAdviseSink>(view_sink_).detach();
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
  return ComBoundary([&]() -> HRESULT { return GetExtent(aspect, size); });
}
