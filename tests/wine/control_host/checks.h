// A small check framework for the control's test host: each check prints PASS or FAIL with
// what it saw; the exit code is the number of failures.
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>

#include "control/com/com_ptr.h"

int& Failures();

inline bool Check(const char* name, bool ok, const std::string& detail = "") {
  std::printf("%s %s%s%s\n", ok ? "PASS" : "FAIL", name, detail.empty() ? "" : ": ",
              detail.c_str());
  std::fflush(stdout);
  if (!ok) ++Failures();
  return ok;
}

inline std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(hr));
  return text;
}

std::string Narrow(const std::wstring& text);

// The control's dispatch interface, by name.
HRESULT GetProperty(IDispatch* control, const wchar_t* name, VARIANT* value);
HRESULT PutProperty(IDispatch* control, const wchar_t* name, const VARIANT& value);
// Arguments first to last; `result` may be null.
HRESULT CallMethod(IDispatch* control, const wchar_t* name, VARIANT* args, UINT count,
                   VARIANT* result);
// An event's arguments as " first,second,...": numbers and texts as they are.
std::string ArgumentsText(const DISPPARAMS& params);
long GetNumber(IDispatch* control, const wchar_t* name);
void PutNumber(IDispatch* control, const wchar_t* name, long value);

ComPtr<IDispatch> CreateControl();

// Serves the thread's messages for `ms` milliseconds.
void PumpFor(DWORD ms);

// Tells the simulated phone what happens next (one line to its control FIFO).
bool TellPhone(const std::string& fifo, const std::string& command);

// The diagnostic log (platform::DefaultLogPath()) as plain text; empty when missing.
std::string ReadDiagnosticLog();

// The control placed in an AtlAxWin container on a hidden form (both windows returned).
ComPtr<IDispatch> CreateInContainer(HWND* form, HWND* host);
// The control's own window; null while it has none.
HWND ControlWindow(IDispatch* control);

// The check groups (one file each).
void CheckTypeLibrary();
// What the control answers itself: GetTypeInfo and GetIDsOfNames in the locales hosts pass,
// IProvideClassInfo2.
void CheckTypeInformation();
void CheckTypeInfoInEveryLocale(IDispatch* control);
void CheckClassInfo(IUnknown* control);
// The control loaded from `path` while not registered, then let go of.
void CheckUnregisteredModule(const std::string& path);
void CheckPersistence();
// An exception thrown inside a method (through a host interface it calls) stops at its edge.
void CheckExceptionsStopAtTheEdge();
void CheckDrawing();
void CheckPropertyPage();
void CheckContainer();
void CheckAboutBox();
// These need the simulated phone on COM1.
void CheckConnectWithoutSite();
// `phone_control` is the simulated phone's control FIFO.
// With `link_faults`, also the phone unplugged and restarted under the control (the suite leaves
// them out: under Wine the unplugged terminal does not fail the control's reads).
void CheckEvents(const std::string& phone_control, bool link_faults);
// A host that finds the events through IProvideClassInfo only, as browsers do.
void CheckEventsThroughClassInfo(const std::string& phone_control);
