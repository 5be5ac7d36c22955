// The control's test host: loads Pagewren.ocx the way real hosts do (by ProgID, in an AtlAxWin
// container) and checks what scripts cannot see: the registered type library, persistence,
// drawing, the property page, in-place activation, the About box, and (with the simulated phone
// on COM1) a Connect without a site and the events.
//   pw_control_host PHONE-CONTROL              every check (the simulated phone's control FIFO,
//                                              a Windows path)
//   pw_control_host PHONE-CONTROL --link-faults  every check, and the events of a phone unplugged
//                                              and restarted under the control
//   pw_control_host PHONE-CONTROL --type-info  the type information, and events found through it
//   pw_control_host PHONE-CONTROL --locales    the type information in every locale
//   pw_control_host --unregistered OCX         the type information of the control loaded from
//                                              its file while it is not registered
#include <algorithm>
#include <vector>

#include "control/com/bstr.h"
#include "link/log_file.h"
#include "control/com/variant.h"
#include "tests/wine/control_host/checks.h"
#include "platform/file.h"

int& Failures() {
  static int failures = 0;
  return failures;
}

std::string Narrow(const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr,
                      nullptr);
  return out;
}

namespace {

HRESULT Dispid(IDispatch* control, const wchar_t* name, DISPID* id) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  return control->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
}

}  // namespace

HRESULT GetProperty(IDispatch* control, const wchar_t* name, VARIANT* value) {
  DISPID id;
  HRESULT hr = Dispid(control, name, &id);
  if (FAILED(hr)) return hr;
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  return control->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value,
                         nullptr, nullptr);
}

HRESULT PutProperty(IDispatch* control, const wchar_t* name, const VARIANT& value) {
  DISPID id;
  HRESULT hr = Dispid(control, name, &id);
  if (FAILED(hr)) return hr;
  DISPID put = DISPID_PROPERTYPUT;
  VARIANT arg = value;
  DISPPARAMS params = {&arg, &put, 1, 1};
  return control->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr,
                         nullptr, nullptr);
}

HRESULT CallMethod(IDispatch* control, const wchar_t* name, VARIANT* args, UINT count,
                   VARIANT* result) {
  DISPID id;
  HRESULT hr = Dispid(control, name, &id);
  if (FAILED(hr)) return hr;
  std::vector<VARIANT> reversed(args, args + count);
  std::reverse(reversed.begin(), reversed.end());
  DISPPARAMS params = {reversed.data(), nullptr, count, 0};
  return control->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result,
                         nullptr, nullptr);
}

std::string ArgumentsText(const DISPPARAMS& params) {
  std::string text;
  // The arguments come last to first.
  for (UINT i = params.cArgs; i-- > 0;) {
    const VARIANT& v = params.rgvarg[i];
    text += i + 1 == params.cArgs ? " " : ",";
    text += V_VT(&v) == VT_I4     ? std::to_string(V_I4(&v))
            : V_VT(&v) == VT_BSTR ? Narrow(std::wstring(V_BSTR(&v), SysStringLen(V_BSTR(&v))))
                                  : "<type " + std::to_string(V_VT(&v)) + ">";
  }
  return text;
}

long GetNumber(IDispatch* control, const wchar_t* name) {
  CVariant v;
  if (FAILED(GetProperty(control, name, v.get())) || V_VT(v.get()) != VT_I4) return -12345;
  return V_I4(v.get());
}

void PutNumber(IDispatch* control, const wchar_t* name, long value) {
  VARIANT v;
  V_VT(&v) = VT_I4;
  V_I4(&v) = value;
  PutProperty(control, name, v);
}

ComPtr<IDispatch> CreateControl() {
  CLSID clsid;
  ComPtr<IDispatch> control;
  if (SUCCEEDED(CLSIDFromProgID(L"Pagewren", &clsid)))
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, control.put_void());
  return control;
}

void PumpFor(DWORD ms) {
  DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  } while (GetTickCount() - start < ms);
}

bool TellPhone(const std::string& fifo, const std::string& command) {
  HANDLE file = CreateFileA(fifo.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const std::string line = command + "\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  return written == line.size();
}

std::string ReadDiagnosticLog() {
  std::string text;
  HANDLE file = CreateFileA(platform::DefaultLogPath().c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return text;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
  CloseHandle(file);
  return XorBytes(text, kLogScramble);
}

int main(int argc, char** argv) {
  const std::string option = argc == 3 ? argv[2] : "";
  const bool unregistered = argc == 3 && std::string(argv[1]) == "--unregistered";
  if (argc < 2 || argc > 3 ||
      (argc == 3 && !unregistered && option != "--type-info" && option != "--locales" &&
       option != "--link-faults")) {
    std::fprintf(stderr,
                 "usage: pw_control_host PHONE-CONTROL [--link-faults|--type-info|--locales]\n"
                 "       pw_control_host --unregistered OCX\n");
    return 100;
  }
  if (FAILED(OleInitialize(nullptr))) return 100;
  if (unregistered) {
    CheckUnregisteredModule(argv[2]);
  } else if (option == "--type-info") {
    CheckTypeInformation();
    CheckEventsThroughClassInfo(argv[1]);
  } else if (option == "--locales") {
    CheckTypeInformation();
  } else {
    // The control's first look-up of its library is for a locale other than the library's own.
    CheckTypeInformation();
    CheckTypeLibrary();
    CheckPersistence();
    CheckExceptionsStopAtTheEdge();
    CheckDrawing();
    CheckPropertyPage();
    CheckContainer();
    CheckAboutBox();
    CheckConnectWithoutSite();
    CheckEvents(argv[1], option == "--link-faults");
    CheckEventsThroughClassInfo(argv[1]);
  }
  OleUninitialize();
  std::printf("control host: %d failed\n", Failures());
  return Failures();
}
