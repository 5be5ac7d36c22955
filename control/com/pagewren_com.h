// CPagewrenCom: the COM object of the Pagewren control. It exposes CPagewrenCtrl to hosts
// through the dispatch interface _DPagewren, fires _DPagewrenEvents through its connection
// point, and is a real control for containers: embedding, in-place activation with a child
// window, drawing, persistence of the version stamp, property pages. It also serves as the
// control's CControlSite.
#pragma once
#include <ocidl.h>
#include <olectl.h>

#include "control/com/com_ptr.h"
#include "control/com/connection_point.h"
#include "control/com/control_window.h"
#include "control/com/module.h"
#include "control/control_site.h"
#include "control/pagewren_ctrl.h"

class CPagewrenCom : public IDispatch,
                     public IProvideClassInfo2,
                     public IConnectionPointContainer,
                     public IOleObject,
                     public IOleInPlaceObject,
                     public IOleInPlaceActiveObject,
                     public IOleControl,
                     public IViewObject2,
                     public IPersistStreamInit,
                     public IPersistPropertyBag,
                     public ISpecifyPropertyPages,
                     private CControlSite,
                     private CControlWindow::Handler {
 public:
  CPagewrenCom();
  virtual ~CPagewrenCom();

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override;

  // IDispatch (ole_dispatch.cpp)
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                             DISPID* dispids) override;
  STDMETHODIMP Invoke(DISPID dispid, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* exception, UINT* arg_error) override;

  // IProvideClassInfo2 (ole_dispatch.cpp)
  STDMETHODIMP GetClassInfo(ITypeInfo** out) override;
  STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override;

  // IConnectionPointContainer (ole_dispatch.cpp)
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** out) override;
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

  // IOleObject (ole_embedding.cpp)
  STDMETHODIMP SetClientSite(IOleClientSite* site) override;
  STDMETHODIMP GetClientSite(IOleClientSite** site) override;
  STDMETHODIMP SetHostNames(LPCOLESTR app, LPCOLESTR object) override;
  STDMETHODIMP Close(DWORD save_option) override;
  STDMETHODIMP SetMoniker(DWORD which, IMoniker* moniker) override;
  STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
  STDMETHODIMP InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override;
  STDMETHODIMP GetClipboardData(DWORD reserved, IDataObject** data) override;
  STDMETHODIMP DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index, HWND parent,
                      LPCRECT rect) override;
  STDMETHODIMP EnumVerbs(IEnumOLEVERB** verbs) override;
  STDMETHODIMP Update() override;
  STDMETHODIMP IsUpToDate() override;
  STDMETHODIMP GetUserClassID(CLSID* clsid) override;
  STDMETHODIMP GetUserType(DWORD form, LPOLESTR* type) override;
  STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
  STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
  STDMETHODIMP Advise(IAdviseSink* sink, DWORD* connection) override;
  STDMETHODIMP Unadvise(DWORD connection) override;
  STDMETHODIMP EnumAdvise(IEnumSTATDATA** advise) override;
  STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
  STDMETHODIMP SetColorScheme(LOGPALETTE* palette) override;

  // IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject (ole_embedding.cpp)
  STDMETHODIMP GetWindow(HWND* hwnd) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL enter) override;
  STDMETHODIMP InPlaceDeactivate() override;
  STDMETHODIMP UIDeactivate() override;
  STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT clip) override;
  STDMETHODIMP ReactivateAndUndo() override;
  STDMETHODIMP TranslateAccelerator(LPMSG msg) override;
  STDMETHODIMP OnFrameWindowActivate(BOOL activate) override;
  STDMETHODIMP OnDocWindowActivate(BOOL activate) override;
  STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frame) override;
  STDMETHODIMP EnableModeless(BOOL enable) override;

  // IOleControl (ole_embedding.cpp)
  STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
  STDMETHODIMP OnMnemonic(MSG* msg) override;
  STDMETHODIMP OnAmbientPropertyChange(DISPID dispid) override;
  STDMETHODIMP FreezeEvents(BOOL freeze) override;

  // IViewObject2 (ole_view.cpp)
  STDMETHODIMP Draw(DWORD aspect, LONG index, void* aspect_info, DVTARGETDEVICE* device,
                    HDC target_dc, HDC dc, LPCRECTL bounds, LPCRECTL window_bounds,
                    BOOL(STDMETHODCALLTYPE* cont)(ULONG_PTR), ULONG_PTR cont_arg) override;
  STDMETHODIMP GetColorSet(DWORD aspect, LONG index, void* aspect_info, DVTARGETDEVICE* device,
                           HDC target_dc, LOGPALETTE** colors) override;
  STDMETHODIMP Freeze(DWORD aspect, LONG index, void* aspect_info, DWORD* freeze) override;
  STDMETHODIMP Unfreeze(DWORD freeze) override;
  STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
  STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
  STDMETHODIMP GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, LPSIZEL size) override;

  // IPersist, IPersistStreamInit, IPersistPropertyBag (ole_persist.cpp)
  STDMETHODIMP GetClassID(CLSID* clsid) override;
  STDMETHODIMP IsDirty() override;
  STDMETHODIMP Load(LPSTREAM stream) override;
  STDMETHODIMP Save(LPSTREAM stream, BOOL clear_dirty) override;
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
  STDMETHODIMP InitNew() override;
  STDMETHODIMP Load(IPropertyBag* bag, IErrorLog* log) override;
  STDMETHODIMP Save(IPropertyBag* bag, BOOL clear_dirty, BOOL save_all) override;

  // ISpecifyPropertyPages (ole_embedding.cpp)
  STDMETHODIMP GetPages(CAUUID* pages) override;

 private:
  // CControlSite
  bool HasWindow() override { return window_.hwnd() != nullptr; }
  void SetTimer(uint32_t id, uint32_t period_ms) override;
  void KillTimer(uint32_t id) override;
  std::function<void()> PollRequester() override;
  void FireNewMsg(int32_t index, const std::u16string& phone, const std::u16string& text,
                  const std::u16string& time, int32_t code) override;
  void FireNewReport(int32_t index, const std::u16string& phone, const std::u16string& time,
                     int32_t delivery) override;
  void FireNewIncommingCall(const std::u16string& phone) override;
  void FireConnectionChanged(int32_t connected) override;
  void FireNewUSSD(int32_t status, const std::u16string& text) override;
  void ShowAboutBox() override;

  // CControlWindow::Handler
  void OnWindowCreated() override { ctrl_.OnWindowCreated(); }
  void OnWindowDestroyed() override { ctrl_.OnWindowDestroyed(); }
  void OnPoll() override;
  void OnPaint(HDC dc, const RECT& bounds, const RECT& invalid) override;

  HRESULT InPlaceActivate();
  HRESULT ShowPropertyPages(HWND parent);
  // The container's user mode: true at run time, and when the container does not say.
  bool AmbientUserMode();
  HWND ContainerWindow();

  CModuleLock module_lock_;
  ULONG refs_ = 1;
  CPagewrenCtrl ctrl_{platform::SystemServices()};
  CEventConnectionPoint events_;
  CControlWindow window_;
  ComPtr<IOleClientSite> client_site_;
  ComPtr<IOleInPlaceSite> in_place_site_;
  ComPtr<IOleAdviseHolder> advise_holder_;
  ComPtr<IAdviseSink> view_sink_;
  DWORD view_aspects_ = 0;
  DWORD view_advise_flags_ = 0;
  SIZEL extent_;  // HIMETRIC
};
