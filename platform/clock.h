// The clock that every wait and time-out in the link and the driver reads. Each driver is given
// its clock when it is made (see platform/services.h), so a test can hand it a virtual one and
// seconds of phone time cost no real time.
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

// The system's own clock.
Clock& RealClock();

}  // namespace platform
