// The type information the control hands out itself, as hosts ask for it: IDispatch::GetTypeInfo
// in the locales hosts pass, IProvideClassInfo for the coclass, and a host that finds the events
// only through it. Also the control loaded from its file without registration, and unloaded.
#include <ocidl.h>
#include <olectl.h>

#include <string>
#include <vector>

#include "control/com/guids.h"
#include "control/com/variant.h"
#include "tests/wine/control_host/checks.h"

namespace {

std::string GuidText(REFGUID guid) {
  wchar_t text[40] = L"";
  StringFromGUID2(guid, text, 40);
  return Narrow(text);
}

GUID TypeGuid(ITypeInfo* info) {
  TYPEATTR* attr = nullptr;
  if (!info || FAILED(info->GetTypeAttr(&attr))) return GUID_NULL;
  const GUID guid = attr->guid;
  info->ReleaseTypeAttr(attr);
  return guid;
}

// The coclass's default source interface, as containers look for it.
ComPtr<ITypeInfo> DefaultSource(ITypeInfo* coclass) {
  TYPEATTR* attr = nullptr;
  if (!coclass || FAILED(coclass->GetTypeAttr(&attr))) return {};
  const UINT count = attr->typekind == TKIND_COCLASS ? attr->cImplTypes : 0;
  coclass->ReleaseTypeAttr(attr);
  for (UINT i = 0; i < count; ++i) {
    INT flags = 0;
    HREFTYPE ref = 0;
    ComPtr<ITypeInfo> source;
    if (SUCCEEDED(coclass->GetImplTypeFlags(i, &flags)) &&
        (flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) ==
            (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE) &&
        SUCCEEDED(coclass->GetRefTypeOfImplType(i, &ref)) &&
        SUCCEEDED(coclass->GetRefTypeInfo(ref, source.put())))
      return source;
  }
  return {};
}

DISPID ControlDispid(IDispatch* control, const wchar_t* name, LCID lcid) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  return SUCCEEDED(control->GetIDsOfNames(IID_NULL, names, 1, lcid, &id)) ? id : DISPID_UNKNOWN;
}

DISPID TypeInfoDispid(ITypeInfo* info, const wchar_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  MEMBERID id = MEMBERID_NIL;
  return SUCCEEDED(info->GetIDsOfNames(names, 1, &id)) ? id : DISPID_UNKNOWN;
}

// What is wrong with GetTypeInfo and GetIDsOfNames in one locale; empty when nothing is.
std::string TypeInfoFaults(IDispatch* control, LCID lcid) {
  ComPtr<ITypeInfo> info;
  const HRESULT hr = control->GetTypeInfo(0, lcid, info.put());
  if (FAILED(hr) || !info) return "GetTypeInfo " + Hex(hr);
  std::string faults;
  if (!IsEqualGUID(TypeGuid(info.get()), DIID__DPagewren))
    faults += " interface " + GuidText(TypeGuid(info.get()));
  ComPtr<ITypeLib> library;
  UINT index = 0;
  TLIBATTR* lib = nullptr;
  if (SUCCEEDED(info->GetContainingTypeLib(library.put(), &index)) &&
      SUCCEEDED(library->GetLibAttr(&lib))) {
    if (!IsEqualGUID(lib->guid, LIBID_PAGEWRENLib) || lib->lcid != 0x409 ||
        lib->wMajorVerNum != 2 || lib->wMinorVerNum != 5)
      faults += " library " + GuidText(lib->guid) + " locale " + Hex(lib->lcid);
    library->ReleaseTLibAttr(lib);
  } else {
    faults += " no containing library";
  }
  // The control's own names agree with the type information it hands out.
  const struct {
    const wchar_t* name;
    DISPID dispid;
  } kNames[] = {{L"AutoHangeup", 19}, {L"AboutBox", DISPID_ABOUTBOX}, {L"smssend", 0}};
  for (const auto& n : kNames) {
    const DISPID from_control = ControlDispid(control, n.name, lcid);
    const DISPID from_info = TypeInfoDispid(info.get(), n.name);
    if (from_control == DISPID_UNKNOWN || from_control != from_info ||
        (n.dispid != 0 && from_control != n.dispid))
      faults += " " + Narrow(n.name) + " " + std::to_string(from_control) + "/" +
                std::to_string(from_info);
  }
  return faults;
}

}  // namespace

void CheckTypeInfoInEveryLocale(IDispatch* control) {
  // LOCALE_NEUTRAL first: in a fresh process the control then looks its library up for a locale
  // it is not registered under.
  const struct {
    LCID lcid;
    const char* name;
  } kLocales[] = {
      {LOCALE_NEUTRAL, "LOCALE_NEUTRAL"},
      {LOCALE_USER_DEFAULT, "LOCALE_USER_DEFAULT"},
      {LOCALE_SYSTEM_DEFAULT, "LOCALE_SYSTEM_DEFAULT"},
      {0x407, "German 0x407"},
      {0x409, "English (United States) 0x409"},
      {0x809, "English (United Kingdom) 0x809"},
  };
  for (const auto& locale : kLocales) {
    const std::string faults = TypeInfoFaults(control, locale.lcid);
    Check((std::string("GetTypeInfo and GetIDsOfNames in ") + locale.name).c_str(), faults.empty(),
          faults);
  }
  ComPtr<ITypeInfo> none;
  Check("GetTypeInfo(1) is DISP_E_BADINDEX",
        control->GetTypeInfo(1, 0x409, none.put()) == DISP_E_BADINDEX && !none);
}

void CheckClassInfo(IUnknown* control) {
  ComPtr<IProvideClassInfo2> provider =
      ComPtr<IUnknown>::Share(control).As<IProvideClassInfo2>(IID_IProvideClassInfo2);
  if (!Check("IProvideClassInfo2", bool(provider))) return;
  ComPtr<ITypeInfo> coclass;
  const HRESULT hr = provider->GetClassInfo(coclass.put());
  if (!Check("GetClassInfo gives the coclass Pagewren",
             SUCCEEDED(hr) && IsEqualGUID(TypeGuid(coclass.get()), CLSID_Pagewren), Hex(hr)))
    return;
  ComPtr<ITypeInfo> source = DefaultSource(coclass.get());
  GUID named = GUID_NULL;
  const HRESULT guid_hr = provider->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &named);
  Check("its default source and GetGUID both name _DPagewrenEvents",
        IsEqualGUID(TypeGuid(source.get()), DIID__DPagewrenEvents) && guid_hr == S_OK &&
            IsEqualGUID(named, DIID__DPagewrenEvents),
        GuidText(TypeGuid(source.get())) + " / " + GuidText(named));
  Check("GetGUID refuses other kinds",
        provider->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID + 1, &named) == E_INVALIDARG);
}

void CheckTypeInformation() {
  ComPtr<IDispatch> control = CreateControl();
  if (!Check("CreateObject(\"Pagewren\") for its type information", bool(control))) return;
  CheckTypeInfoInEveryLocale(control.get());
  CheckClassInfo(control.get());
}

namespace {

// A sink for whatever the coclass names as its events, each recorded by the name its type
// information gives ("NewMsg 0,+49...,text,time,1"), as browsers and script hosts do.
class CDiscoveredSink : public IDispatch {
 public:
  CDiscoveredSink(ComPtr<ITypeInfo> events, const IID& iid) : events_(events), iid_(iid) {}
  std::vector<std::string> events;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, iid_)) {
      *out = static_cast<IDispatch*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the stack of the check, longer than the advise.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    BSTR name = nullptr;
    UINT found = 0;
    events_->GetNames(dispid, &name, 1, &found);
    events.push_back((found && name ? Narrow(std::wstring(name, SysStringLen(name)))
                                    : "DISPID " + std::to_string(dispid)) +
                     ArgumentsText(*params));
    SysFreeString(name);
    return S_OK;
  }

 private:
  ComPtr<ITypeInfo> events_;
  IID iid_;
};

}  // namespace

void CheckEventsThroughClassInfo(const std::string& phone_control) {
  HWND form, host;
  ComPtr<IDispatch> control = CreateInContainer(&form, &host);
  ComPtr<IProvideClassInfo> provider = control.As<IProvideClassInfo>(IID_IProvideClassInfo);
  ComPtr<ITypeInfo> coclass, source;
  if (provider) provider->GetClassInfo(coclass.put());
  source = DefaultSource(coclass.get());
  const IID iid = TypeGuid(source.get());
  ComPtr<IConnectionPointContainer> container =
      control.As<IConnectionPointContainer>(IID_IConnectionPointContainer);
  ComPtr<IConnectionPoint> point;
  if (source && container) container->FindConnectionPoint(iid, point.put());
  CDiscoveredSink sink(source, iid);
  DWORD cookie = 0;
  const HRESULT advised = point ? point->Advise(&sink, &cookie) : E_NOINTERFACE;
  if (!Check("a host finds the events through IProvideClassInfo and advises a sink",
             SUCCEEDED(advised),
             std::string(control ? "" : "no control; ") + (coclass ? "" : "no class info; ") +
                 (source ? "" : "no default source; ") + Hex(advised))) {
    if (form) DestroyWindow(form);
    return;
  }
  CVariant connected;
  CallMethod(control.get(), L"Connect", nullptr, 0, connected.get());
  TellPhone(phone_control, "sms-direct +4917088888 found through the class info");
  // Earlier checks may have left messages behind that the control reports too.
  auto ours = [&]() -> const std::string* {
    for (const std::string& e : sink.events)
      if (e.find(",+4917088888,found through the class info,") != std::string::npos) return &e;
    return nullptr;
  };
  // Ends as soon as the event came; the bound is for 32-bit runs emulated on a slow machine.
  const DWORD start = GetTickCount();
  while (!ours() && GetTickCount() - start < 30000) PumpFor(50);
  std::string seen;
  for (const std::string& e : sink.events) seen += "[" + e + "]";
  Check("and receives NewMsg, named by the type information",
        V_I4(connected.get()) == 1 && ours() && ours()->rfind("NewMsg ", 0) == 0,
        "Connect " + std::to_string(V_I4(connected.get())) + " " + seen);
  CallMethod(control.get(), L"Disconnect", nullptr, 0, nullptr);
  point->Unadvise(cookie);
  DestroyWindow(form);
}

namespace {

using DllGetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using DllCanUnloadNowFn = HRESULT(STDAPICALLTYPE*)();

ComPtr<IDispatch> CreateFromModule(HMODULE module) {
  auto get_class = reinterpret_cast<DllGetClassObjectFn>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  ComPtr<IClassFactory> factory;
  ComPtr<IDispatch> control;
  if (get_class && SUCCEEDED(get_class(CLSID_Pagewren, IID_IClassFactory, factory.put_void())))
    factory->CreateInstance(nullptr, IID_IDispatch, control.put_void());
  return control;
}

}  // namespace

void CheckUnregisteredModule(const std::string& path) {
  Check("the type library is not registered", [] {
    ComPtr<ITypeLib> library;
    return FAILED(LoadRegTypeLib(LIBID_PAGEWRENLib, 2, 5, 0x409, library.put()));
  }());
  HMODULE module = LoadLibraryA(path.c_str());
  ComPtr<IDispatch> control = module ? CreateFromModule(module) : ComPtr<IDispatch>();
  if (!Check("the control from its file, without registration", bool(control))) {
    if (module) FreeLibrary(module);
    return;
  }
  CheckTypeInfoInEveryLocale(control.get());
  CheckClassInfo(control.get());

  // A host keeps the type information it was given; the module lets its own copy go when COM
  // asks whether it may unload, and finds it again when asked once more.
  ComPtr<ITypeInfo> kept;
  control->GetTypeInfo(0, LOCALE_USER_DEFAULT, kept.put());
  control.reset();
  auto can_unload = reinterpret_cast<DllCanUnloadNowFn>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
  const HRESULT unload = can_unload ? can_unload() : E_FAIL;
  Check("with no object left DllCanUnloadNow says S_OK", unload == S_OK, Hex(unload));
  control = CreateFromModule(module);
  ComPtr<IProvideClassInfo> provider = control.As<IProvideClassInfo>(IID_IProvideClassInfo);
  ComPtr<ITypeInfo> coclass;
  const HRESULT again = provider ? provider->GetClassInfo(coclass.put()) : E_NOINTERFACE;
  Check("a new object after that answers GetClassInfo",
        SUCCEEDED(again) && IsEqualGUID(TypeGuid(coclass.get()), CLSID_Pagewren), Hex(again));
  provider.reset();
  control.reset();
  coclass.reset();
  if (unload == S_OK && can_unload() == S_OK) FreeLibrary(module);
  Check("type information a host kept outlives the module",
        IsEqualGUID(TypeGuid(kept.get()), DIID__DPagewren) &&
            TypeInfoDispid(kept.get(), L"AutoHangeup") == 19);
}
