// Persistence: the control saves its version stamp and extent only. No property is saved, so a
// reloaded control starts from the defaults and the host sets what it needs at run time.
#include "control/com/com_boundary.h"
#include "control/com/guids.h"
#include "control/com/pagewren_com.h"
#include "control/com/variant.h"

namespace {

constexpr LONG kVersionStamp = MAKELONG(kTypeLibMinor, kTypeLibMajor);  // 2.5

struct SavedState {
  LONG version;
  LONG extent_x;
  LONG extent_y;
};

HRESULT ReadLong(IPropertyBag* bag, const wchar_t* name, LONG* value) {
  CVariant v;
  V_VT(v.get()) = VT_I4;
  HRESULT hr = bag->Read(name, v.get(), nullptr);
  if (FAILED(hr)) return hr;
  hr = VariantChangeType(v.get(), v.get(), 0, VT_I4);
  if (SUCCEEDED(hr)) *value = V_I4(v.get());
  return hr;
}

HRESULT WriteLong(IPropertyBag* bag, const wchar_t* name, LONG value) {
  CVariant v;
  V_VT(v.get()) = VT_I4;
  V_I4(v.get()) = value;
  return bag->Write(name, v.get());
}

}  // namespace

STDMETHODIMP CPagewrenCom::GetClassID(CLSID* clsid) {
  return ComBoundary([&]() -> HRESULT {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_Pagewren;
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::IsDirty() { return ctrl_.modified() ? S_OK : S_FALSE; }

STDMETHODIMP CPagewrenCom::InitNew() {
  return ComBoundary([&]() -> HRESULT {
    ctrl_.set_modified(false);
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::Load(LPSTREAM stream) {
  return ComBoundary([&]() -> HRESULT {
    if (!stream) return E_POINTER;
    SavedState state;
    ULONG read = 0;
    HRESULT hr = stream->Read(&state, sizeof state, &read);
    if (FAILED(hr)) return hr;
    if (read != sizeof state) return STG_E_READFAULT;
    extent_ = {state.extent_x, state.extent_y};
    ctrl_.set_modified(false);
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::Save(LPSTREAM stream, BOOL clear_dirty) {
  return ComBoundary([&]() -> HRESULT {
    if (!stream) return E_POINTER;
    const SavedState state = {kVersionStamp, extent_.cx, extent_.cy};
    ULONG written = 0;
    HRESULT hr = stream->Write(&state, sizeof state, &written);
    if (FAILED(hr)) return hr;
    if (written != sizeof state) return STG_E_WRITEFAULT;
    if (clear_dirty) ctrl_.set_modified(false);
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::GetSizeMax(ULARGE_INTEGER* size) {
  return ComBoundary([&]() -> HRESULT {
    if (!size) return E_POINTER;
    size->QuadPart = sizeof(SavedState);
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::Load(IPropertyBag* bag, IErrorLog*) {
  return ComBoundary([&]() -> HRESULT {
    if (!bag) return E_POINTER;
    // A bag written by an older host may lack the extent; the control keeps its own then.
    LONG x = extent_.cx, y = extent_.cy;
    if (SUCCEEDED(ReadLong(bag, L"_ExtentX", &x)) && SUCCEEDED(ReadLong(bag, L"_ExtentY", &y)))
      extent_ = {x, y};
    ctrl_.set_modified(false);
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::Save(IPropertyBag* bag, BOOL clear_dirty, BOOL) {
  return ComBoundary([&]() -> HRESULT {
    if (!bag) return E_POINTER;
    HRESULT hr = WriteLong(bag, L"_Version", kVersionStamp);
    if (SUCCEEDED(hr)) hr = WriteLong(bag, L"_ExtentX", extent_.cx);
    if (SUCCEEDED(hr)) hr = WriteLong(bag, L"_ExtentY", extent_.cy);
    if (SUCCEEDED(hr) && clear_dirty) ctrl_.set_modified(false);
    return hr;
  });
}
