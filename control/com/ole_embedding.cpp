// Being a control in a container: IOleObject, in-place activation with the control's child
// window, IOleControl and the property pages.
#include "control/com/com_boundary.h"
#include "control/com/guids.h"
#include "control/com/pagewren_com.h"

namespace {
constexpr DWORD kMiscStatus = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST |
                              OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE |
                              OLEMISC_RECOMPOSEONRESIZE;
}  // namespace

STDMETHODIMP CPagewrenCom::SetClientSite(IOleClientSite* site) {
  return ComBoundary([&]() -> HRESULT {
    client_site_ = ComPtr<IOleClientSite>::Share(site);
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::GetClientSite(IOleClientSite** site) {
  return ComBoundary([&]() -> HRESULT {
    if (!site) return E_POINTER;
    *site = ComPtr<IOleClientSite>(client_site_).detach();
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

STDMETHODIMP CPagewrenCom::Close(DWORD) {
  return ComBoundary([&]() -> HRESULT {
    InPlaceDeactivate();
    if (advise_holder_) advise_holder_->SendOnClose();
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }

STDMETHODIMP CPagewrenCom::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  return ComBoundary([&]() -> HRESULT {
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
  });
}

STDMETHODIMP CPagewrenCom::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }

STDMETHODIMP CPagewrenCom::GetClipboardData(DWORD, IDataObject** data) {
  return ComBoundary([&]() -> HRESULT {
    if (data) *data = nullptr;
    return E_NOTIMPL;
  });
}

STDMETHODIMP CPagewrenCom::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent,
                                  LPCRECT) {
  return ComBoundary([&]() -> HRESULT {
    if (site && !client_site_) client_site_ = ComPtr<IOleClientSite>::Share(site);
    switch (verb) {
      case OLEIVERB_PRIMARY:
      case OLEIVERB_SHOW:
      case OLEIVERB_INPLACEACTIVATE:
      case OLEIVERB_UIACTIVATE: return InPlaceActivate();
      case OLEIVERB_HIDE:
        if (window_.hwnd()) ShowWindow(window_.hwnd(), SW_HIDE);
        return S_OK;
      case OLEIVERB_PROPERTIES: return ShowPropertyPages(parent);
      default: return verb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
    }
  });
}

HRESULT CPagewrenCom::InPlaceActivate() {
  if (window_.hwnd()) return S_OK;
  if (!client_site_) return E_UNEXPECTED;
  ComPtr<IOleInPlaceSite> site = client_site_.As<IOleInPlaceSite>(IID_IOleInPlaceSite);
  if (!site) return E_NOINTERFACE;
  if (site->CanInPlaceActivate() != S_OK) return E_FAIL;
  site->OnInPlaceActivate();
  HWND parent = nullptr;
  ComPtr<IOleInPlaceFrame> frame;
  ComPtr<IOleInPlaceUIWindow> document;
  RECT position = {0, 0, 0, 0}, clip = {0, 0, 0, 0};
  OLEINPLACEFRAMEINFO frame_info = {};
  frame_info.cb = sizeof frame_info;
  if (FAILED(site->GetWindow(&parent)) ||
      FAILED(site->GetWindowContext(frame.put(), document.put(), &position, &clip, &frame_info)) ||
      !window_.Create(parent, position, this)) {
    site->OnInPlaceDeactivate();
    return E_FAIL;
  }
  in_place_site_ = site;
  return S_OK;
}

STDMETHODIMP CPagewrenCom::EnumVerbs(IEnumOLEVERB** verbs) {
  return ComBoundary([&]() -> HRESULT {
    if (verbs) *verbs = nullptr;
    return OLE_S_USEREG;
  });
}

STDMETHODIMP CPagewrenCom::Update() { return S_OK; }
STDMETHODIMP CPagewrenCom::IsUpToDate() { return S_OK; }

STDMETHODIMP CPagewrenCom::GetUserClassID(CLSID* clsid) {
  return ComBoundary([&]() -> HRESULT {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_Pagewren;
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::GetUserType(DWORD, LPOLESTR* type) {
  return ComBoundary([&]() -> HRESULT {
    if (type) *type = nullptr;
    return OLE_S_USEREG;
  });
}

STDMETHODIMP CPagewrenCom::SetExtent(DWORD aspect, SIZEL* size) {
  return ComBoundary([&]() -> HRESULT {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!size) return E_POINTER;
    extent_ = *size;
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::GetExtent(DWORD aspect, SIZEL* size) {
  return ComBoundary([&]() -> HRESULT {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!size) return E_POINTER;
    *size = extent_;
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::Advise(IAdviseSink* sink, DWORD* connection) {
  return ComBoundary([&]() -> HRESULT {
    if (!advise_holder_ && FAILED(CreateOleAdviseHolder(advise_holder_.put())))
      return E_OUTOFMEMORY;
    return advise_holder_->Advise(sink, connection);
  });
}

STDMETHODIMP CPagewrenCom::Unadvise(DWORD connection) {
  return ComBoundary([&]() -> HRESULT {
    if (!advise_holder_) return OLE_E_NOCONNECTION;
    return advise_holder_->Unadvise(connection);
  });
}

STDMETHODIMP CPagewrenCom::EnumAdvise(IEnumSTATDATA** advise) {
  return ComBoundary([&]() -> HRESULT {
    if (!advise) return E_POINTER;
    *advise = nullptr;
    if (!advise_holder_) return E_FAIL;
    return advise_holder_->EnumAdvise(advise);
  });
}

STDMETHODIMP CPagewrenCom::GetMiscStatus(DWORD, DWORD* status) {
  return ComBoundary([&]() -> HRESULT {
    if (!status) return E_POINTER;
    *status = kMiscStatus;
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

STDMETHODIMP CPagewrenCom::GetWindow(HWND* hwnd) {
  return ComBoundary([&]() -> HRESULT {
    if (!hwnd) return E_POINTER;
    *hwnd = window_.hwnd();
    return *hwnd ? S_OK : E_FAIL;
  });
}

STDMETHODIMP CPagewrenCom::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

STDMETHODIMP CPagewrenCom::InPlaceDeactivate() {
  return ComBoundary([&]() -> HRESULT {
    if (!in_place_site_) return S_OK;
    window_.Destroy();
    ComPtr<IOleInPlaceSite> site = in_place_site_;
    in_place_site_.reset();
    site->OnInPlaceDeactivate();
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::UIDeactivate() { return S_OK; }

STDMETHODIMP CPagewrenCom::SetObjectRects(LPCRECT position, LPCRECT) {
  return ComBoundary([&]() -> HRESULT {
    if (!position) return E_POINTER;
    if (window_.hwnd())
      MoveWindow(window_.hwnd(), position->left, position->top, position->right - position->left,
                 position->bottom - position->top, TRUE);
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::ReactivateAndUndo() { return E_NOTIMPL; }
STDMETHODIMP CPagewrenCom::TranslateAccelerator(LPMSG) { return S_FALSE; }
STDMETHODIMP CPagewrenCom::OnFrameWindowActivate(BOOL) { return S_OK; }
STDMETHODIMP CPagewrenCom::OnDocWindowActivate(BOOL) { return S_OK; }
STDMETHODIMP CPagewrenCom::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }
STDMETHODIMP CPagewrenCom::EnableModeless(BOOL) { return S_OK; }

STDMETHODIMP CPagewrenCom::GetControlInfo(CONTROLINFO* info) {
  return ComBoundary([&]() -> HRESULT {
    if (!info) return E_POINTER;
    info->cb = sizeof *info;
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = 0;
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::OnMnemonic(MSG*) { return S_OK; }
STDMETHODIMP CPagewrenCom::OnAmbientPropertyChange(DISPID) { return S_OK; }
STDMETHODIMP CPagewrenCom::FreezeEvents(BOOL) { return S_OK; }

STDMETHODIMP CPagewrenCom::GetPages(CAUUID* pages) {
  return ComBoundary([&]() -> HRESULT {
    if (!pages) return E_POINTER;
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (!pages->pElems) {
      pages->cElems = 0;
      return E_OUTOFMEMORY;
    }
    pages->cElems = 1;
    pages->pElems[0] = CLSID_PagewrenPropPage;
    return S_OK;
  });
}

HRESULT CPagewrenCom::ShowPropertyPages(HWND parent) {
  IUnknown* self = static_cast<IDispatch*>(this);
  return OleCreatePropertyFrame(parent ? parent : ContainerWindow(), 0, 0, L"Pagewren Control", 1,
                                &self, 1, const_cast<CLSID*>(&CLSID_PagewrenPropPage),
                                LOCALE_USER_DEFAULT, 0, nullptr);
}
