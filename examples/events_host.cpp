// A small host that places Pagewren on a window, connects, and prints the phone's events as
// they arrive: new messages, delivery reports and incoming calls.
//   events_host [COM-PORT [SECONDS]]      (defaults: COM1, 60 seconds)
// Register Pagewren.ocx first (regsvr32). The control needs a window for its events, so it is
// placed in an AtlAxWin container from atl.dll.
#include <windows.h>
#include <ocidl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// _DPagewrenEvents, from the type library.
const IID DIID_DPagewrenEvents = {
    0x4e9e2e17, 0xd33f, 0x4275, {0xad, 0xae, 0x31, 0xb8, 0xfd, 0xf5, 0x3f, 0xc4}};

// The first call, given no buffer, only measures; the second writes into a string of that size.
// Passing the BSTR's own length leaves the terminator out of the count: one "é" measures 2 and
// gives a 2-byte string. An empty BSTR measures 0 and gives "", as does a VARIANT that holds no
// string.
std::string Utf8(const VARIANT& v) {
  if (V_VT(&v) != VT_BSTR || !V_BSTR(&v)) return "";
  const int n = WideCharToMultiByte(CP_UTF8, 0, V_BSTR(&v), SysStringLen(V_BSTR(&v)), nullptr, 0,
                                    nullptr, nullptr);
  std::string text(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, V_BSTR(&v), SysStringLen(V_BSTR(&v)), &text[0], n, nullptr,
                      nullptr);
  return text;
}

// Receives the events. DISPPARAMS holds the arguments last to first.
class EventSink : public IDispatch {
 public:
  // The event interface is a dispatch interface, so its IID is answered with the same IDispatch
  // pointer. No reference is counted here because AddRef and Release return constants and nothing
  // deletes the sink.
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DPagewrenEvents) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }  // lives as long as main
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Not needed here: Invoke tells the events apart by id alone.
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    // With the order reversed, a[cArgs - 1] is the event's first argument: NewMsg passes number,
    // phone, text, time and kind, which arrive as a[4] down to a[0]. The cArgs tests keep these
    // indexes inside the array. An id or count that matches no branch prints nothing and is still
    // answered with S_OK.
    VARIANT* a = p->rgvarg;
    if (id == 1 && p->cArgs == 5)
      std::printf("NewMsg: #%ld from %s at %s: %s (kind %ld)\n", V_I4(&a[4]), Utf8(a[3]).c_str(),
                  Utf8(a[1]).c_str(), Utf8(a[2]).c_str(), V_I4(&a[0]));
    else if (id == 2 && p->cArgs == 4)
      std::printf("NewReport: message %ld to %s at %s, %s\n", V_I4(&a[3]), Utf8(a[2]).c_str(),
                  Utf8(a[1]).c_str(), V_I4(&a[0]) == 1 ? "delivered" : "not delivered");
    else if (id == 3 && p->cArgs == 1)
      std::printf("NewIncommingCall: %s\n", Utf8(a[0]).c_str());
    // Output to a pipe or file is buffered; flushing shows each event as it comes.
    std::fflush(stdout);
    return S_OK;
  }
};

// A name the control does not know leaves DISPID_UNKNOWN as the id.
DISPID Dispid(IDispatch* control, const wchar_t* name) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  control->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return id;
}

// For methods without arguments. The result starts empty, so a failed call gives -1, the same as a
// result that is not a VT_I4.
long Call(IDispatch* control, const wchar_t* method) {
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  control->Invoke(Dispid(control, method), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none,
                  &result, nullptr, nullptr);
  return V_VT(&result) == VT_I4 ? V_I4(&result) : -1;
}

void Put(IDispatch* control, const wchar_t* property, long value) {
  VARIANT v;
  V_VT(&v) = VT_I4;
  V_I4(&v) = value;
  // A property write must pass its value as an argument named DISPID_PROPERTYPUT, hence one
  // argument and one named id.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params = {&v, &put, 1, 1};
  control->Invoke(Dispid(control, property), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT,
                  &params, nullptr, nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const long port = argc > 1 ? std::atol(argv[1]) : 1;
  const DWORD seconds = argc > 2 ? std::atol(argv[2]) : 60;
  OleInitialize(nullptr);
  HMODULE atl = LoadLibraryW(L"atl.dll");
  // Through void* : a FARPROC does not convert to another function type without a warning.
  auto init = reinterpret_cast<BOOL(WINAPI*)()>(
      reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxWinInit")));
  auto get_control = reinterpret_cast<HRESULT(WINAPI*)(HWND, IUnknown**)>(
      reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxGetControl")));
  // AtlAxWinInit registers the AtlAxWin window class, so it must run before the host window is
  // created.
  if (!init || !get_control || !init()) {
    std::printf("atl.dll is missing\n");
    return 1;
  }
  HWND form = CreateWindowExW(0, L"STATIC", L"Pagewren events", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                              nullptr, nullptr, nullptr, nullptr);
  // The window text is the ProgID: AtlAxWin creates that control while the window itself is being
  // created. The form above it is never shown.
  HWND host = CreateWindowExW(0, L"AtlAxWin", L"Pagewren", WS_CHILD | WS_VISIBLE, 0, 0, 32, 32,
                              form, nullptr, GetModuleHandleW(nullptr), nullptr);
  IUnknown* unknown = nullptr;
  IDispatch* control = nullptr;
  if (host) get_control(host, &unknown);
  if (unknown) unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&control));
  if (!control) {
    std::printf(
        "Pagewren could not be placed in a window (error %lu): is Pagewren.ocx "
        "registered?\n",
        GetLastError());
    return 1;
  }

  EventSink sink;
  IConnectionPointContainer* points = nullptr;
  IConnectionPoint* point = nullptr;
  DWORD cookie = 0;
  // The sink is connected before Connect is called, so events raised from the start of the link
  // reach it.
  control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points));
  if (points) points->FindConnectionPoint(DIID_DPagewrenEvents, &point);
  if (point) point->Advise(&sink, &cookie);

  Put(control, L"ComNumber", port);
  Put(control, L"ComBaudrate", 115200);
  if (Call(control, L"Connect") != 1) {
    std::printf("Connect on COM%ld failed: error %ld\n", port, Call(control, L"GetLastError"));
    return 1;
  }
  std::printf("Connected on COM%ld; waiting %lu s for events\n", port,
              static_cast<unsigned long>(seconds));
  std::fflush(stdout);
  // The control polls the phone from its window's timer: serve the message queue.
  const DWORD start = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
  // is 0x200, or 512 ms.
  while (GetTickCount() - start < seconds * 1000) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    // Sleeps until a message arrives, 100 ms at most, so the end time is noticed even when the
    // queue stays quiet.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
  }
  Call(control, L"Disconnect");
  // The control holds a pointer to the sink, so the connection is ended while both still exist;
  // OLE is closed last, after the interfaces and the window are gone.
  if (point) {
    point->Unadvise(cookie);
    point->Release();
  }
  if (points) points->Release();
  control->Release();
  unknown->Release();
  DestroyWindow(form);
  OleUninitialize();
  return 0;
}
