#include "platform/clock.h"

namespace platform {
namespace {
Clock* g_clock = nullptr;
}

uint32_t TickCount() { return (g_clock ? *g_clock : RealClock()).TickCount(); }
void Sleep(uint32_t ms) { (g_clock ? *g_clock : RealClock()).Sleep(ms); }

Clock* SetClock(Clock* clock) {
  Clock* previous = g_clock;
  g_clock = clock;
  return previous;
}

}  // namespace platform
