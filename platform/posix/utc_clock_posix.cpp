#include <sys/time.h>
#include <time.h>

#include "platform/utc_clock.h"

namespace platform {

int64_t UtcMilliseconds() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

bool StandardTimeBias(int* minutes) {
  tzset();  // reads TZ afresh, so a changed zone counts at once
  *minutes = static_cast<int>(timezone / 60);
  return true;
}

}  // namespace platform
