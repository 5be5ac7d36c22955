#include <windows.h>

namespace platform {

void DispatchQueuedMessages(bool paint_only) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (paint_only && msg.message != WM_PAINT) continue;  // dropped on purpose
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace platform
