#include "tools/cli/iso_time.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace cli {
namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

// "2024-05-17T13:20:05" from the twelve digits yymmddhhmmss.
std::string DateTime(const std::string& digits) {
  return "20" + digits.substr(0, 2) + "-" + digits.substr(2, 2) + "-" + digits.substr(4, 2) + "T" +
         digits.substr(6, 2) + ":" + digits.substr(8, 2) + ":" + digits.substr(10, 2);
}

}  // namespace

std::string ZoneText(int minutes) {
  char text[16];
  const int size = std::abs(minutes);
  std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', size / 60, size % 60);
  return text;
}

std::string MessageTime(const std::string& stamp, int zone_quarters) {
  if (stamp.size() != 12 || !AllDigits(stamp)) return stamp;
  return DateTime(stamp) + ZoneText(zone_quarters * 15);
}

std::string PhoneClockTime(const std::string& clock) {
  // yy/MM/dd,hh:mm:ss then an optional sign and two digits
  if (clock.size() != 17 && clock.size() != 20) return clock;
  std::string digits;
  for (std::size_t i = 0; i < 17; ++i) {
    const char separator = i == 8 ? ',' : (i % 3 == 2 ? (i < 8 ? '/' : ':') : 0);
    if (separator ? clock[i] != separator : !std::isdigit(static_cast<unsigned char>(clock[i])))
      return clock;
    if (!separator) digits += clock[i];
  }
  if (clock.size() == 17) return DateTime(digits);
  const std::string quarters = clock.substr(18);
  if ((clock[17] != '+' && clock[17] != '-') || !AllDigits(quarters)) return clock;
  const int zone = std::atoi(quarters.c_str()) * (clock[17] == '-' ? -1 : 1);
  return DateTime(digits) + ZoneText(zone * 15);
}

}  // namespace cli
