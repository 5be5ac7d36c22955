#include "driver/mobile.h"
#include "platform/pump.h"

namespace {
// Set while a WaitIdle is dispatching messages: a second one reached through that dispatch must
// not wait inside the first.
bool g_waiting = false;
}  // namespace

int CMobile::WaitIdle() {
  if (g_waiting) return 1;
  g_waiting = true;
  for (int round = 0; round < 20 && busy; ++round) {
    platform::PumpMessages();
    clock().Sleep(50);
  }
  g_waiting = false;
  return busy;
}

void CMobile::PumpPaintMessages() { platform::PumpPaintMessages(); }
