/*
 * Gives UTC as Unix milliseconds and the zone's base offset from UTC.
 */
#include <windows.h>

#include "platform/utc_clock.h"

namespace platform {

int64_t UtcMilliseconds() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const int64_t ticks = (static_cast<int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  const int64_t kUnixEpoch = 116444736000000000;  // 1970-01-01 in 100 ns units since 1601
  return (ticks - kUnixEpoch) / 10000;
}

bool StandardTimeBias(int* minutes) {
  TIME_ZONE_INFORMATION zone{};
  // Bias is UTC minus local time in minutes, daylight saving left out: -60 for UTC+1.
  if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return false;
  *minutes = static_cast<int>(zone.Bias);
  return true;
}

}  // namespace platform
