#include <windows.h>

#include "platform/clock.h"

namespace platform {
namespace {
class TickClock : public Clock {
 public:
  uint32_t TickCount() override { return GetTickCount(); }
  void Sleep(uint32_t ms) override { ::Sleep(ms); }
};
}  // namespace

Clock& RealClock() {
  static TickClock clock;
  return clock;
}

}  // namespace platform
