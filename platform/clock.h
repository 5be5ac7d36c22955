// The one clock that every wait and time-out in the link and the driver reads.
// Tests swap in a virtual clock so that seconds of phone time cost no real time.
#pragma once
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; wraps like GetTickCount.
  virtual uint32_t TickCount() = 0;
  virtual void Sleep(uint32_t ms) = 0;
};

uint32_t TickCount();
void Sleep(uint32_t ms);

// Installs `clock` for the whole process; nullptr puts the real clock back.
// Returns the clock that was installed before.
Clock* SetClock(Clock* clock);

// The system's own clock.
Clock& RealClock();

}  // namespace platform
