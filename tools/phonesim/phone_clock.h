// The phone's real-time clock: set with +CCLK, running on the tick count of the model's clock, read
// as "yy/MM/dd,hh:mm:ss±zz" (zone in quarters of an hour) and as TP-SCTS octets.
#pragma once
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace phonesim {

// "yy/MM/dd,hh:mm:ss±zz" of the given local time.
std::string ClockText(int year, int month, int day, int hour, int minute, int second,
                      int zone_quarters);

class PhoneClock {
 public:
  explicit PhoneClock(platform::Clock& ticks);  // 24/11/12,13:00:00+04
  // False (clock unchanged) when the text is not a valid clock text.
  bool Set(const std::string& text);
  std::string Text() const;
  // Seven semi-octet TP-SCTS octets of the current time.
  std::string Timestamp() const;

 private:
  int64_t Now() const;  // seconds since 2000-01-01 00:00, local time
  platform::Clock& ticks_;
  int64_t base_seconds_ = 0;
  uint32_t base_tick_ = 0;
  int zone_quarters_ = 0;
};

}  // namespace phonesim
