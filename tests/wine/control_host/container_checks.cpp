// The control on a form: an AtlAxWin container activates it in place, so it gets its child
// window; the About box.
#include <ocidl.h>
#include <olectl.h>

#include "control/com/bstr.h"
#include "control/com/variant.h"
#include "tests/wine/control_host/checks.h"
#include "platform/file.h"

namespace {

// atl.dll's container, found at run time: mingw has no header for it, and no import library
// for every target.
using AtlAxWinInitFn = BOOL(WINAPI*)();
using AtlAxGetControlFn = HRESULT(WINAPI*)(HWND hwnd, IUnknown** control);

struct AboutBoxSeen {
  bool found = false, ok_button = false, icon = false, version = false;
};
// This is global because the timer callback receives no pointer of the caller's. CheckAboutBox
// reads it once the modal call has returned.
AboutBoxSeen g_about;

BOOL CALLBACK InspectAboutChild(HWND child, LPARAM) {
  wchar_t text[200] = L"", cls[50] = L"";
  GetWindowTextW(child, text, 200);
  GetClassNameW(child, cls, 50);
  std::wstring t = text, c = cls;
  // Both the control ID and the caption must fit, so another button labelled OK does not count.
  if (GetDlgCtrlID(child) == IDOK && t == L"OK") g_about.ok_button = true;
  // STM_GETICON returns zero for a static control without an icon, so plain text labels do not set
  // the flag.
  if (_wcsicmp(cls, L"Static") == 0 && SendMessageW(child, STM_GETICON, 0, 0)) g_about.icon = true;
  // The name and the version must stand in the same child's text.
  if (t.find(L"Pagewren") != std::wstring::npos && t.find(L"2.5") != std::wstring::npos)
    g_about.version = true;
  return TRUE;
}

BOOL CALLBACK FindAboutBox(HWND hwnd, LPARAM) {
  wchar_t title[100] = L"";
  GetWindowTextW(hwnd, title, 100);
  // Returning TRUE moves on to the next window. A box that is not yet visible is passed over and
  // found on a later timer tick.
  if (std::wstring(title) != L"About Pagewren Control" || !IsWindowVisible(hwnd)) return TRUE;
  g_about.found = true;
  EnumChildWindows(hwnd, InspectAboutChild, 0);
  // The message is posted, not sent, so the box closes from its own modal loop after this
  // enumeration has finished.
  PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
  return FALSE;
}

// Runs inside the About box's modal loop.
void CALLBACK CloseAboutBox(HWND, UINT, UINT_PTR, DWORD) {
  // Once the box has been found, later ticks do nothing, so OK is posted only once.
  if (!g_about.found) EnumThreadWindows(GetCurrentThreadId(), FindAboutBox, 0);
}

}  // namespace

ComPtr<IDispatch> CreateInContainer(HWND* form, HWND* host) {
  // The statics are initialised on the first call and shared by later ones, so the library is
  // loaded once and stays loaded.
  static HMODULE atl = LoadLibraryW(L"atl.dll");
  static auto init = reinterpret_cast<AtlAxWinInitFn>(GetProcAddress(atl, "AtlAxWinInit"));
  static auto get_control =
      reinterpret_cast<AtlAxGetControlFn>(GetProcAddress(atl, "AtlAxGetControl"));
  // Wine's AtlAxWinInit fails once its window class exists.
  static const bool ready = init && get_control && init();
  *form = *host = nullptr;
  // The caller gets an empty pointer and two null windows here. Otherwise it owns the form and
  // must destroy it, even when no control was created.
  if (!ready) return {};
  *form = CreateWindowExW(0, L"STATIC", L"form", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 300,
                          200, nullptr, nullptr, nullptr, nullptr);
  *host = CreateWindowExW(0, L"AtlAxWin", L"Pagewren", WS_CHILD | WS_VISIBLE, 10, 10, 100, 80,
                          *form, nullptr, nullptr, nullptr);
  ComPtr<IUnknown> unknown;
  if (*host) get_control(*host, unknown.put());
  return unknown.As<IDispatch>(IID_IDispatch);
}

// The result is null if the control has no IOleWindow or reports no window.
HWND ControlWindow(IDispatch* control) {
  ComPtr<IOleWindow> ole_window = ComPtr<IDispatch>::Share(control).As<IOleWindow>(IID_IOleWindow);
  HWND window = nullptr;
  if (ole_window) ole_window->GetWindow(&window);
  return window;
}

void CheckContainer() {
  HWND form, host;
  ComPtr<IDispatch> control = CreateInContainer(&form, &host);
  if (!Check("AtlAxWin creates the control by ProgID", bool(control))) {
    if (form) DestroyWindow(form);
    return;
  }
  HWND window = ControlWindow(control.get());
  Check("in-place activation gives the control a child window of the container",
        window && GetParent(window) == host);
  Check("the placed control holds the defaults", GetNumber(control.get(), L"ComBaudrate") == 9600);

  // At run time the control hides itself as soon as it paints.
  ShowWindow(form, SW_SHOW);
  UpdateWindow(form);
  PumpFor(300);
  // GetWindowRect gives screen coordinates, so the corner is converted to the host's client area.
  // The expected state is an empty rectangle at -1000,-1000 there.
  RECT rect = {};
  if (window) GetWindowRect(window, &rect);
  POINT corner = {rect.left, rect.top};
  ScreenToClient(host, &corner);
  Check("at run time the control is invisible",
        window && rect.right == rect.left && rect.bottom == rect.top && corner.x == -1000 &&
            corner.y == -1000,
        std::to_string(corner.x) + "," + std::to_string(corner.y) + " " +
            std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top));
  DestroyWindow(form);
}

void CheckAboutBox() {
  ComPtr<IDispatch> control = CreateControl();
  // An old log is removed first, so the line searched for below can only come from this call.
  DeleteFileA(platform::DefaultLogPath().c_str());
  PutNumber(control.get(), L"NeedLog", 1);
  // AboutBox blocks until its box closes, so the box has to be closed from inside. A timer without
  // a window is dispatched by the box's own message loop, every 100 ms.
  UINT_PTR timer = SetTimer(nullptr, 0, 100, CloseAboutBox);
  HRESULT hr = CallMethod(control.get(), L"AboutBox", nullptr, 0, nullptr);
  KillTimer(nullptr, timer);
  PutNumber(control.get(), L"NeedLog", 0);
  Check("AboutBox shows a modal box until OK", SUCCEEDED(hr) && g_about.found, Hex(hr));
  Check("the box has the OK button, the icon, the name and version 2.5",
        g_about.ok_button && g_about.icon && g_about.version);
  std::string log = ReadDiagnosticLog();
  Check("AboutBox logs once the box is closed",
        log.find("CPagewrenCtrl::AboutBox()\r\n") != std::string::npos, log);
  DeleteFileA(platform::DefaultLogPath().c_str());
}
