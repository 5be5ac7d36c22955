// The demo's event sink against a stand-in for the control's connection point: the three events
// reach the main dialog's handlers with their arguments in order, however the caller packs
// them, and nothing reaches them once the connection has ended.
//   demo_event_sink        Exit code: the number of failed checks.
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <olectl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "demo/pagewren_events.h"
#include "demo/pagewren_ids.h"

namespace {

int g_failures = 0;

void Check(const char* name, bool ok) {
  std::printf("%s demo event sink: %s\n", ok ? "PASS" : "FAIL", name);
  if (!ok) ++g_failures;
}

// Records what the handlers were given, one line per event.
class CRecorder : public CPagewrenEventHandler {
 public:
  std::vector<std::wstring> heard;
  void OnNewMsg(long index, const std::wstring& phone, const std::wstring& text,
                const std::wstring& time, long code) override {
    heard.push_back(L"NewMsg " + std::to_wstring(index) + L"|" + phone + L"|" + text + L"|" + time +
                    L"|" + std::to_wstring(code));
  }
  void OnNewReport(long index, const std::wstring& phone, const std::wstring& time,
                   long delivery) override {
    heard.push_back(L"NewReport " + std::to_wstring(index) + L"|" + phone + L"|" + time + L"|" +
                    std::to_wstring(delivery));
  }
  void OnNewIncommingCall(const std::wstring& phone) override {
    heard.push_back(L"NewIncommingCall " + phone);
  }
};

// A control's connection point and its container in one object; keeps the one sink advised.
class CFakeControl : public IConnectionPointContainer, public IConnectionPoint {
 public:
  IDispatch* sink = nullptr;
  bool unadvised = false;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPointContainer))
      *out = static_cast<IConnectionPointContainer*>(this);
    else if (IsEqualIID(iid, IID_IConnectionPoint))
      *out = static_cast<IConnectionPoint*>(this);
    else
      *out = nullptr;
    return *out ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }  // lives on the stack
  STDMETHODIMP_(ULONG) Release() override { return 1; }

  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
    *out = IsEqualIID(iid, kPagewrenEventsIid) ? this : nullptr;
    return *out ? S_OK : CONNECT_E_NOCONNECTION;
  }

  STDMETHODIMP GetConnectionInterface(IID*) override { return E_NOTIMPL; }
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer**) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP Advise(IUnknown* unknown, DWORD* cookie) override {
    if (FAILED(unknown->QueryInterface(kPagewrenEventsIid, reinterpret_cast<void**>(&sink))))
      return CONNECT_E_CANNOTCONNECT;
    *cookie = 7;
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD cookie) override {
    unadvised = cookie == 7;
    return S_OK;
  }
  STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

  // Fires as a control does: arguments last one first.
  HRESULT Fire(DISPID id, std::vector<VARIANT> args) {
    DISPPARAMS params = {args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    return sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                        nullptr, nullptr);
  }
};

VARIANT Number(long n) {
  VARIANT v;
  V_VT(&v) = VT_I4;
  V_I4(&v) = n;
  return v;
}

// The text stays with the caller (as the control keeps its BSTRs while it fires).
VARIANT Text(BSTR text) {
  VARIANT v;
  V_VT(&v) = VT_BSTR;
  V_BSTR(&v) = text;
  return v;
}

}  // namespace

int main() {
  if (FAILED(CoInitialize(nullptr))) return 100;
  BSTR phone = SysAllocString(L"+4930123456"), text = SysAllocString(L"Hello, world"),
       time = SysAllocString(L"26/12/15,10:00:00+04");
  CFakeControl control;
  CRecorder recorder;
  {
    CPagewrenEventConnection connection;
    Check("a control is connected through its _DPagewrenEvents connection point",
          connection.Connect(
              reinterpret_cast<IDispatch*>(static_cast<IConnectionPointContainer*>(&control)),
              &recorder) &&
              control.sink);

    control.Fire(1, {Number(1), Text(time), Text(text), Text(phone), Number(3)});
    control.Fire(2, {Number(0), Text(time), Text(phone), Number(17)});
    control.Fire(3, {Text(phone)});
    // A host may pass its values by reference, and numbers as other integer types.
    long index = 4;
    VARIANT by_reference;
    V_VT(&by_reference) = VT_I4 | VT_BYREF;
    V_I4REF(&by_reference) = &index;
    VARIANT small;
    V_VT(&small) = VT_I2;
    V_I2(&small) = 2;
    control.Fire(1, {small, Text(time), Text(text), Text(phone), by_reference});
    const std::vector<std::wstring> expected = {
        L"NewMsg 3|+4930123456|Hello, world|26/12/15,10:00:00+04|1",
        L"NewReport 17|+4930123456|26/12/15,10:00:00+04|0",
        L"NewIncommingCall +4930123456",
        L"NewMsg 4|+4930123456|Hello, world|26/12/15,10:00:00+04|2",
    };
    Check("NewMsg, NewReport and NewIncommingCall reach the handlers with their arguments",
          recorder.heard == expected);

    Check("an event with missing arguments is refused and not handled",
          control.Fire(1, {Text(phone)}) == DISP_E_BADPARAMCOUNT && recorder.heard.size() == 4);
    Check("an unknown event is refused", control.Fire(9, {}) == DISP_E_MEMBERNOTFOUND);
  }
  Check("the connection ends with the object: Unadvise", control.unadvised);
  // The control may still hold the sink and fire: nobody hears it.
  control.Fire(3, {Text(phone)});
  Check("a sink whose connection ended calls no handler", recorder.heard.size() == 4);
  control.sink->Release();
  SysFreeString(phone);
  SysFreeString(text);
  SysFreeString(time);
  CoUninitialize();
  std::printf("demo event sink: %d failed\n", g_failures);
  return g_failures;
}
