// Times as the program prints them: ISO 8601 with the zone ("2024-05-17T13:20:05+02:00").
#pragma once
#include <string>

namespace cli {

// "+02:00" for 120 minutes east of UTC.
std::string ZoneText(int minutes);
// A message's "yymmddhhmmss" time stamp with its zone in quarter hours; other text unchanged.
std::string MessageTime(const std::string& stamp, int zone_quarters);
// The phone's clock as +CCLK gives it: "yy/MM/dd,hh:mm:ss" and a zone in quarter hours
// ("+08"); without a zone the time stands without one. Other text unchanged.
std::string PhoneClockTime(const std::string& clock);

}  // namespace cli
