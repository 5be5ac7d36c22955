#include "control/com/control_window.h"

#include "control/boundary_guard.h"
#include "control/com/module.h"

namespace {

const wchar_t kClassName[] = L"PagewrenControlWindow";

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // The poll fires the host's event handlers; nothing may throw back into the message loop.
  return GuardedCall<LRESULT>(0, 0, [&]() -> LRESULT {
    auto* handler =
        reinterpret_cast<CControlWindow::Handler*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
      case WM_CREATE: {
        handler = static_cast<CControlWindow::Handler*>(
            reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(handler));
        handler->OnWindowCreated();
        return 0;
      }
      case WM_TIMER:
        if (handler) handler->OnPoll();
        break;  // and the default handling
      case kPollMessage:
        if (handler) handler->OnPoll();
        return 0;
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT client;
        GetClientRect(hwnd, &client);
        if (handler) handler->OnPaint(dc, client, paint.rcPaint);
        EndPaint(hwnd, &paint);
        return 0;
      }
      case WM_DESTROY:
        if (handler) handler->OnWindowDestroyed();
        break;
      case WM_NCDESTROY: SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0); break;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  });
}

bool RegisterControlWindowClass() {
  WNDCLASSW window_class = {};
  if (GetClassInfoW(ModuleInstance(), kClassName, &window_class)) return true;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = ModuleInstance();
  window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  window_class.lpszClassName = kClassName;
  return RegisterClassW(&window_class) != 0;
}

}  // namespace

bool CControlWindow::Create(HWND parent, const RECT& position, Handler* handler) {
  if (hwnd_) return true;
  if (!RegisterControlWindowClass()) return false;
  hwnd_ =
      CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, position.left,
                      position.top, position.right - position.left, position.bottom - position.top,
                      parent, nullptr, ModuleInstance(), handler);
  return hwnd_ != nullptr;
}

void CControlWindow::Destroy() {
  if (hwnd_) DestroyWindow(hwnd_);  // takes its timers along
  hwnd_ = nullptr;
}

void UnregisterControlWindowClass() { UnregisterClassW(kClassName, ModuleInstance()); }
