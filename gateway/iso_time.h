// Instants as the API writes and reads them: ISO 8601 with a zone, milliseconds since 1970.
#pragma once
#include <cstdint>
#include <string>

namespace gateway {

// "2026-12-16T10:00:00Z" or with an offset ("+01:00", "-0530"), seconds optional fractions
// ignored. False for any other text.
bool ParseIsoTime(const std::string& text, int64_t* ms);
// "2026-12-16T10:00:00Z".
std::string FormatIsoUtc(int64_t ms);
// Milliseconds since 1970 by the system's calendar clock.
int64_t WallClockMs();

}  // namespace gateway
