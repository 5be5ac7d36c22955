#include <windows.h>

namespace platform {
namespace {

// A pump takes at most this many messages a call: a window that keeps posting to itself cannot
// hold the wait.
constexpr int kMostMessages = 256;

void Dispatch(MSG& msg) {
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

// Removes the queued messages in [first, last]; dispatches them unless `drop`.
void Take(UINT first, UINT last, bool drop) {
  MSG msg;
  for (int i = 0; i < kMostMessages && PeekMessageA(&msg, nullptr, first, last, PM_REMOVE); ++i)
    if (!drop) Dispatch(msg);
}

}  // namespace

void DispatchQueuedMessages(bool paint_only) {
  if (paint_only) {
    // During an operation the windows repaint and timers run; keyboard and mouse input is
    // dropped so that the person cannot start a second operation; every other message (the
    // host's own, COM's, WM_QUIT) stays queued for the host's loop.
    Take(WM_KEYFIRST, WM_KEYLAST, true);
    Take(WM_MOUSEFIRST, WM_MOUSELAST, true);
    Take(WM_PAINT, WM_PAINT, false);
    Take(WM_TIMER, WM_TIMER, false);
    return;
  }
  MSG msg;
  for (int i = 0; i < kMostMessages && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) {
      // Posted again for the host's loop, which must still end; the pump stops here, or it
      // would take the message again at once.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Dispatch(msg);
  }
}

}  // namespace platform
