#pragma once
#include <cstdint>

namespace platform {

struct LocalTime {
  int year, month, day, hour, minute, second, millisecond;
};

// The wall-clock local time (used only for log stamps and the like, never for waits).
LocalTime LocalNow();

}  // namespace platform
