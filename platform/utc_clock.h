// The computer's own calendar clock in UTC and its time zone, for the network time client.
#pragma once
#include <cstdint>

namespace platform {

// Milliseconds since 1970-01-01 00:00 UTC.
int64_t UtcMilliseconds();

// The time zone's standard bias in minutes (UTC = local time + bias), with no daylight saving
// adjustment. False when the system has no time zone information.
bool StandardTimeBias(int* minutes);

}  // namespace platform
