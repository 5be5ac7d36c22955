// Serving the calling thread's window messages while the link waits for the phone.
#pragma once
#include <functional>

namespace platform {

// Dispatches every pending message of the calling thread (Win32: PeekMessage loop; a WM_QUIT
// is posted again for the host's loop), then runs the host's hook if one is installed.
void PumpMessages();

// During an operation: dispatches paint and timer messages, drops keyboard and mouse input and
// leaves every other message queued (Win32); natively runs the paint hook.
void PumpPaintMessages();

// Natively there is no message queue: a host (or a test) installs hooks that the waits call
// instead. Passing empty functions removes them.
void SetPumpHooks(std::function<void()> all_messages, std::function<void()> paint_messages);

}  // namespace platform
