#include <sys/time.h>
#include <time.h>

#include "platform/local_time.h"

namespace platform {

LocalTime LocalNow() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  time_t seconds = tv.tv_sec;
  tm parts{};
  localtime_r(&seconds, &parts);
  return LocalTime{parts.tm_year + 1900,
                   parts.tm_mon + 1,
                   parts.tm_mday,
                   parts.tm_hour,
                   parts.tm_min,
                   parts.tm_sec,
                   static_cast<int>(tv.tv_usec / 1000)};
}

}  // namespace platform
