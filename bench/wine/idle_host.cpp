// The CPU a connected, idle control takes in a container under Wine:
//   pw_idle_host SECONDS [MESSAGES PHONE-CONTROL]
//   pw_idle_host SECONDS unconnected     (the floor: Wine and the form alone)
// Places the control on a form (AtlAxWin), connects on COM1 and serves the thread's messages
// for SECONDS; prints this process's CPU time as a share of one core. With MESSAGES, it then
// times how long each of that many NewMsg events takes to arrive after the simulated phone is
// told (through its control FIFO, a Windows path) to deliver a message.
#include <ocidl.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using AtlAxWinInitFn = BOOL(WINAPI*)();
using AtlAxGetControlFn = HRESULT(WINAPI*)(HWND hwnd, IUnknown** control);

double CpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return ((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

// Serves messages until `ms` have passed; wakes only for messages.
void Serve(DWORD ms) {
  const DWORD start = GetTickCount();
  for (DWORD elapsed = 0; elapsed < ms; elapsed = GetTickCount() - start) {
    MsgWaitForMultipleObjectsEx(0, nullptr, ms - elapsed, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

HRESULT Invoke(IDispatch* control, const wchar_t* name, WORD flags, VARIANT* arg, VARIANT* result) {
  DISPID id;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = control->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params = {arg, arg && flags == DISPATCH_PROPERTYPUT ? &put : nullptr, arg ? 1u : 0u,
                       arg && flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  return control->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr,
                         nullptr);
}

void PutNumber(IDispatch* control, const wchar_t* name, long value) {
  VARIANT v;
  V_VT(&v) = VT_I4;
  V_I4(&v) = value;
  Invoke(control, name, DISPATCH_PROPERTYPUT, &v, nullptr);
}

// Counts the control's events; nothing else.
class CountingSink : public IDispatch {
 public:
  int events = 0;
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = static_cast<IDispatch*>(this);  // asked only for its event interface
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    ++events;
    return S_OK;
  }
};

bool TellPhone(const char* fifo, const std::string& command) {
  HANDLE file = CreateFileA(fifo, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const std::string line = command + "\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  return written == line.size();
}

}  // namespace

int main(int argc, char** argv) {
  const DWORD seconds = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20;
  const bool connect = argc < 3 || std::string(argv[2]) != "unconnected";
  const int messages = argc > 3 ? std::atoi(argv[2]) : 0;
  OleInitialize(nullptr);
  HMODULE atl = LoadLibraryW(L"atl.dll");
  auto init = reinterpret_cast<AtlAxWinInitFn>(GetProcAddress(atl, "AtlAxWinInit"));
  auto get_control = reinterpret_cast<AtlAxGetControlFn>(GetProcAddress(atl, "AtlAxGetControl"));
  if (!init || !get_control || !init()) return std::puts("no AtlAxWin"), 1;
  HWND form = CreateWindowExW(0, L"STATIC", L"form", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
  HWND host = CreateWindowExW(0, L"AtlAxWin", L"Pagewren", WS_CHILD | WS_VISIBLE, 10, 10, 100, 80,
                              form, nullptr, nullptr, nullptr);
  IUnknown* unknown = nullptr;
  IDispatch* control = nullptr;
  if (host) get_control(host, &unknown);
  if (unknown) unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&control));
  if (!control) return std::puts("no control"), 1;
  PutNumber(control, L"ConnectionMode", 1);
  PutNumber(control, L"ComNumber", 1);
  PutNumber(control, L"ComBaudrate", 115200);
  VARIANT result;
  VariantInit(&result);
  if (connect) Invoke(control, L"Connect", DISPATCH_METHOD, nullptr, &result);
  if (connect && (V_VT(&result) != VT_I4 || V_I4(&result) != 1))
    return std::puts("Connect failed"), 1;
  Serve(2000);  // the connection settles

  const double cpu = CpuSeconds();
  const DWORD start = GetTickCount();
  Serve(seconds * 1000);
  const double wall = (GetTickCount() - start) / 1000.0;
  std::printf("idle_cpu_percent %.3f (%.3f s of CPU in %.1f s)\n",
              100 * (CpuSeconds() - cpu) / wall, CpuSeconds() - cpu, wall);

  if (messages > 0) {
    IConnectionPointContainer* container = nullptr;
    IConnectionPoint* point = nullptr;
    control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    IEnumConnectionPoints* points = nullptr;
    if (container && SUCCEEDED(container->EnumConnectionPoints(&points))) {
      points->Next(1, &point, nullptr);
      points->Release();
    }
    CountingSink sink;
    DWORD cookie = 0;
    if (!point || FAILED(point->Advise(&sink, &cookie))) return std::puts("no events"), 1;
    DWORD total = 0, worst = 0;
    for (int i = 0; i < messages; ++i) {
      const int before = sink.events;
      const DWORD sent = GetTickCount();
      TellPhone(argv[3], "sms-direct +4917055555 idle " + std::to_string(i));
      while (sink.events == before && GetTickCount() - sent < 5000) Serve(1);
      const DWORD took = GetTickCount() - sent;
      total += took;
      if (took > worst) worst = took;
      Serve(300);
    }
    std::printf("event_ms mean %.1f worst %lu (%d messages)\n",
                static_cast<double>(total) / messages, static_cast<unsigned long>(worst), messages);
    point->Unadvise(cookie);
    point->Release();
    container->Release();
  }
  Invoke(control, L"Disconnect", DISPATCH_METHOD, nullptr, &result);
  control->Release();
  unknown->Release();
  DestroyWindow(form);
  OleUninitialize();
  return 0;
}
